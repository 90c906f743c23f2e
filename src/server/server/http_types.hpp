// The request and response model shared by HTTP/1.1 and HTTP/2: Beast's messages
// with string bodies (HTTP/2 requests are converted into them).
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace tovrin::server {

namespace http = boost::beast::http;

using HttpRequest = http::request<http::string_body>;
using HttpResponse = http::response<http::string_body>;

// A plain-text answer.
HttpResponse text_response(http::status status, std::string body, unsigned version = 11);

}  // namespace tovrin::server
