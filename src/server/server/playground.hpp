// The GraphQL Playground page: the playground web application of a pinned release,
// loaded from a public CDN and pinned further by Subresource Integrity, pointed at
// this server's endpoints.
#pragma once

#include <string_view>

namespace tovrin::server::playground {

inline constexpr std::string_view kVersion = "1.7.26";
inline constexpr std::string_view kBaseUrl = "https://cdn.jsdelivr.net/npm/graphql-playground-react@1.7.26/";

// The two files the page loads, relative to kBaseUrl, with the sha384 digests of that
// release's files (build/static/...). The browser refuses a file that differs.
inline constexpr std::string_view kStylesheetPath = "build/static/css/index.css";
inline constexpr std::string_view kStylesheetIntegrity =
    "sha384-xb+UHILNN4fV3NgQMTjXk0x9A80U0hmkraTFvucUYTILJymGT8E1Aq2278NSi5+3";
inline constexpr std::string_view kScriptPath = "build/static/js/middleware.js";
inline constexpr std::string_view kScriptIntegrity =
    "sha384-8ZBpoKWpyI6F5F1R0ijmRe6NtB5mkl47ax+KcynJ79OAeWCPQMuQNOOBl6ArLPGn";

inline constexpr std::string_view kContentType = "text/html;charset=utf-8";

// The page, the same for every request.
std::string_view page();

}  // namespace tovrin::server::playground
