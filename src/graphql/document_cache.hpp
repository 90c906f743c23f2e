// A bounded cache of parsed and validated documents keyed by the query text, so that
// clients that send the same query again and again (a poll every second) skip parsing
// and validation. Least recently used entries leave first. Safe to share among threads.
#pragma once

#include "graphql/error.hpp"
#include "graphql/language/ast.hpp"
#include "graphql/language/parser.hpp"
#include "graphql/schema/schema.hpp"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovrin::graphql {

struct PreparedDocument {
  std::shared_ptr<const ast::Document> document;  // null when the text did not parse
  std::vector<GraphQLError> errors;               // the syntax error, or every validation error
  bool ok() const { return document != nullptr && errors.empty(); }
};

class DocumentCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 256;
  // Longer query texts are prepared every time instead of being kept.
  static constexpr std::size_t kMaxQueryLength = 64 * 1024;

  // `capacity` 0 keeps nothing.
  explicit DocumentCache(std::size_t capacity = kDefaultCapacity, ParseOptions parse_options = {})
      : capacity_(capacity), parse_options_(parse_options) {}

  // The prepared document for `query`: from the cache, or parsed and validated now.
  std::shared_ptr<const PreparedDocument> get(std::string_view query, const Schema& schema);

  std::size_t size() const;
  std::size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string query;
    std::shared_ptr<const PreparedDocument> prepared;
  };

  std::size_t capacity_;
  ParseOptions parse_options_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

// Parses and validates `query` without any cache.
std::shared_ptr<const PreparedDocument> prepare_document(std::string_view query, const Schema& schema,
                                                         const ParseOptions& options = {});

}  // namespace tovrin::graphql
