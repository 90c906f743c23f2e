// The reference implementation (npm graphql) on the same schema and query as
// graphql_bench.cpp: graphql() (parse, validate, execute) plus JSON.stringify, in a loop.
// Prints {"ops_per_second": N, "response_bytes": N}.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../tests/peers/package.json'));
const { graphql, buildSchema } = require('graphql');

const schema = buildSchema(readFileSync(join(here, 'bench_schema.graphql'), 'utf8'));
const items = [];
for (let i = 0; i < 100; i++) {
  items.push({ id: `item-${i}`, name: `Scales number ${i}`, weight: i * 0.25 + 0.1, count: i * 3, active: i % 2 === 0 });
}
const rootValue = { items: () => items };
const source = '{ items { id name weight count active } }';

async function once() {
  const result = await graphql({ schema, source, rootValue });
  if (result.errors) throw new Error(JSON.stringify(result.errors));
  return JSON.stringify(result);
}

const seconds = Number(process.argv[2] ?? 3);
let bytes = 0;
for (let i = 0; i < 2000; i++) bytes = (await once()).length;  // warm up the JIT
let ops = 0;
const start = process.hrtime.bigint();
const limit = start + BigInt(Math.round(seconds * 1e9));
let now = start;
while (now < limit) {
  for (let i = 0; i < 100; i++) await once();
  ops += 100;
  now = process.hrtime.bigint();
}
const elapsed = Number(now - start) / 1e9;
process.stdout.write(JSON.stringify({ ops_per_second: ops / elapsed, response_bytes: bytes }) + '\n');
