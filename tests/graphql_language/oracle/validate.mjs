// Validates documents with the reference GraphQL implementation against the test schema,
// so that the engine's verdicts can be compared with its own.
// Input (stdin): a JSON array of document texts. Output (stdout): a JSON array with, per
// document, {"errors": [{"message", "locations": [[line, column]...]}]} (empty when valid).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const peers = process.env.TOVRIN_PEERS ?? join(here, '../../peers');
const require = createRequire(join(peers, 'package.json'));
const { buildSchema, parse, validate, print, Kind } = require('graphql');

const schema = buildSchema(readFileSync(join(here, 'test_schema.graphql'), 'utf8'));

// Uuid literals parse as the engine's Uuid scalar parses them, with the same messages.
const uuidText = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;
schema.getType('Uuid').parseLiteral = (node) => {
  if (node.kind !== Kind.STRING) throw new Error('Expected `String`, found: ' + print(node));
  if (!uuidText.test(node.value)) throw new Error('Failed to parse `Uuid`: invalid UUID text');
  return node.value.toLowerCase();
};

const documents = JSON.parse(readFileSync(0, 'utf8'));
const out = documents.map((text) => {
  let document;
  try {
    document = parse(text);
  } catch (error) {
    return { errors: [{ message: error.message, locations: (error.locations ?? []).map((l) => [l.line, l.column]) }] };
  }
  const errors = validate(schema, document);
  return { errors: errors.map((e) => ({ message: e.message, locations: (e.locations ?? []).map((l) => [l.line, l.column]) })) };
});
process.stdout.write(JSON.stringify(out));
