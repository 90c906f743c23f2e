/*
 * Builds the HTML of the GraphQL Playground page once and hands out a view of it. The stylesheet
 * and script tags join the pinned base URL with each file's path and integrity digest. The inline
 * script points the playground at /graphql and /subscriptions, the paths that the routes serve.
 */
#include "server/server/playground.hpp"

#include <string>

namespace tovrin::server::playground {

namespace {

std::string build_page() {
  std::string css_url = std::string(kBaseUrl) + std::string(kStylesheetPath);
  std::string js_url = std::string(kBaseUrl) + std::string(kScriptPath);
  std::string out = R"html(<!DOCTYPE html>
<html>
<head>
  <meta charset="utf-8" />
  <meta name="viewport" content="user-scalable=no, initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, minimal-ui" />
  <title>GraphQL Playground</title>
)html";
  // The crossorigin attribute is what lets the browser check the integrity digest of a file
  // fetched from another origin.
  out += "  <link rel=\"stylesheet\" href=\"" + css_url + "\" integrity=\"" + std::string(kStylesheetIntegrity) +
         "\" crossorigin=\"anonymous\" />\n";
  out += "  <script src=\"" + js_url + "\" integrity=\"" + std::string(kScriptIntegrity) +
         "\" crossorigin=\"anonymous\"></script>\n";
  out += R"html(  <style>
    body { margin: 0; overflow: hidden; background-color: rgb(23, 42, 58); font-family: 'Open Sans', sans-serif; }
    #root { height: 100vh; }
  </style>
</head>
<body>
  <div id="root"></div>
  <script>
    window.addEventListener('load', function () {
      GraphQLPlayground.init(document.getElementById('root'), {
        endpoint: '/graphql',
        subscriptionEndpoint: '/subscriptions'
      });
    });
  </script>
</body>
</html>
)html";
  return out;
}

}  // namespace

std::string_view page() {
  // The function-local static is built on the first call, with initialization that the language
  // makes thread-safe. It lives until program exit, so the returned view never dangles.
  static const std::string kPage = build_page();
  return kPage;
}

}  // namespace tovrin::server::playground
