// Reads {"sdl": ..., "items": [...], "queries": [{"query", "variables"}]} and prints the
// `data` of each query executed by graphql-js over resolvers that do what the C++ test
// schema's resolvers do.
import { graphql, readStdin } from './common.mjs';

const input = JSON.parse(readStdin());
const schema = graphql.buildSchema(input.sdl);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

schema.getType('Driver').resolveType = (v) => (v.port !== undefined ? 'Serial' : 'Virtual');

function item(raw) {
  return {
    id: raw.id,
    name: raw.name,
    weight: raw.weight,
    unit: raw.unit,
    driver: raw.driver,
    async state({ timeout }) {
      await sleep(raw.delay);
      if (timeout < 0) return null;
      return { weight: raw.weight, label: `${raw.name} ${timeout}` };
    },
    broken() {
      if (raw.name === 'ok') return 'fine';
      throw new Error(`Broken ${raw.name}`);
    },
  };
}

const items = input.items.map(item);
const root = {
  name: () => 'Tovrin',
  items: () => items,
  item: ({ id }) => items.find((i) => i.id === id) ?? null,
  slow: async ({ tag, ms }) => {
    await sleep(ms);
    return tag;
  },
  echoFloat: ({ value }) => value,
  echoUnit: ({ unit }) => unit ?? null,
  echoList: ({ values }) => values ?? null,
  fail: () => {
    throw new Error('Unable to fail');
  },
  failNonNull: async () => {
    throw new Error('Unable to fail later');
  },
  old: () => 'old',
  rename: async ({ name, upper }) => (upper ? name.toUpperCase() : name),
};

const out = [];
for (const q of input.queries) {
  const result = await graphql.graphql({ schema, source: q.query, rootValue: root, variableValues: q.variables });
  out.push({ data: result.data ?? null, errors: (result.errors ?? []).map((e) => e.message) });
}
process.stdout.write(JSON.stringify(out));
