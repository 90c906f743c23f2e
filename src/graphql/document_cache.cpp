/*
 * Keeps prepared query documents in a list ordered from most to least recently used, guarded by
 * one mutex, with a hash map from the query text to its list node. get moves a hit to the front;
 * on a miss it parses and validates outside the lock, then inserts at the front and evicts from
 * the back down to the capacity.
 */
#include "graphql/document_cache.hpp"

#include "graphql/language/parser.hpp"
#include "graphql/validation/validate.hpp"

namespace tovrin::graphql {

std::shared_ptr<const PreparedDocument> prepare_document(std::string_view query, const Schema& schema,
                                                         const ParseOptions& options) {
  auto prepared = std::make_shared<PreparedDocument>();
  auto parsed = parse(query, options);
  if (!parsed) {
    prepared->errors.push_back(std::move(parsed).error());
    return prepared;
  }
  auto document = std::make_shared<const ast::Document>(std::move(parsed).value());
  prepared->errors = validate(schema, *document);
  prepared->document = std::move(document);
  return prepared;
}

std::shared_ptr<const PreparedDocument> DocumentCache::get(std::string_view query, const Schema& schema) {
  const bool cacheable = capacity_ > 0 && query.size() <= kMaxQueryLength;
  if (cacheable) {
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(query); it != index_.end()) {
      // splice relinks the node without copying it, so the iterator stored in the map and its
      // string_view key stay valid.
      entries_.splice(entries_.begin(), entries_, it->second);
      return it->second->prepared;
    }
  }
  // Prepared outside the lock: other requests go on meanwhile.
  auto prepared = prepare_document(query, schema, parse_options_);
  if (!cacheable) return prepared;
  std::lock_guard lock(mutex_);
  if (auto it = index_.find(query); it != index_.end()) return it->second->prepared;  // prepared twice at once
  entries_.push_front(Entry{std::string(query), prepared});
  index_.emplace(entries_.front().query, entries_.begin());
  while (entries_.size() > capacity_) {
    // The map entry goes first, since its key views the string that pop_back destroys.
    index_.erase(entries_.back().query);
    entries_.pop_back();
  }
  return prepared;
}

std::size_t DocumentCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace tovrin::graphql
