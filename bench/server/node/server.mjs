// The peer of the HTTP benchmark: the same schema (schema.graphql, printed from the
// back end's introspection) executed by graphql-js over Node's own http module, on the
// scales of a back end's configuration file held in memory. Parsed and validated
// documents are cached by query text, as production GraphQL servers do.
//   node server.mjs PORT CONFIG_FILE
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { randomUUID } from 'node:crypto';
import { buildSchema, execute, GraphQLError, parse, validate } from 'graphql';

const [port, configFile] = process.argv.slice(2);
const config = JSON.parse(readFileSync(configFile, 'utf8'));
const scales = new Map(Object.entries(config.scales.scales));

const kFactors = { KG: 1, G: 0.001, CT: 0.0002, LB: 0.45359237, MG: 0.000001, OZ: 0.02834952, OZT: 0.031103715338797, DWT: 0.00155517384, GN: 0.0000647989 };
const apiUnit = (stored) => (stored == null ? null : stored.toUpperCase());
const storedUnit = (api) => (api == null ? null : api[0] + api.slice(1).toLowerCase());

// A configuration entry as the API shows it.
function toScales(entry) {
  const gg = entry.driver.GG;
  const virtual = entry.driver.VirtualScales;
  return {
    id: entry.id,
    name: entry.name,
    useAbsoluteValue: entry.use_absolute_value,
    driver: gg
      ? { __typename: 'GG', portPath: gg.port_path, baudRate: gg.baud_rate }
      : { __typename: 'VirtualScalesDriver', currentUom: apiUnit(virtual.current_uom), currentWeight: virtual.current_weight },
    state: () => {
      if (gg) throw new GraphQLError('Unable to get state');
      const unit = apiUnit(virtual.current_uom) ?? 'KG';
      let weight = virtual.current_weight ?? 0;
      if (entry.use_absolute_value) weight = Math.abs(weight);
      return { unit, weight: weight * kFactors[unit] };
    },
  };
}

function found(id) {
  const entry = scales.get(id);
  if (!entry) throw new GraphQLError('Scales with provided uuid was not found');
  return entry;
}

const schema = buildSchema(readFileSync(new URL('schema.graphql', import.meta.url), 'utf8'));
schema.getType('ScalesDriver').resolveType = (value) => value.__typename;

const root = {
  name: () => config.name,
  indexScales: () => Array.from(scales.values(), toScales),
  findScalesById: ({ id }) => (scales.has(id) ? toScales(scales.get(id)) : null),
  createVirtualScales: ({ name, currentUom, currentWeight, useAbsoluteValue }) => {
    const entry = { id: randomUUID(), name, driver: { VirtualScales: { current_uom: storedUnit(currentUom), current_weight: currentWeight ?? null } }, use_absolute_value: useAbsoluteValue };
    scales.set(entry.id, entry);
    return toScales(entry);
  },
  updateVirtualScales: ({ id, name, currentUom, currentWeight, useAbsoluteValue }) => {
    const entry = found(id);
    if (!entry.driver.VirtualScales) throw new GraphQLError('Unable to update virtual scales');
    if (name != null) entry.name = name;
    if (currentUom !== undefined) entry.driver.VirtualScales.current_uom = storedUnit(currentUom);
    if (currentWeight !== undefined) entry.driver.VirtualScales.current_weight = currentWeight;
    if (useAbsoluteValue != null) entry.use_absolute_value = useAbsoluteValue;
    return toScales(entry);
  },
  createGgScales: ({ name, portPath, baudRate, useAbsoluteValue }) => {
    if (baudRate <= 0) throw new GraphQLError('Baud rate must be higher than zero');
    const entry = { id: randomUUID(), name, driver: { GG: { port_path: portPath, baud_rate: baudRate } }, use_absolute_value: useAbsoluteValue };
    scales.set(entry.id, entry);
    return toScales(entry);
  },
  updateGgScales: ({ id, name, portPath, baudRate, useAbsoluteValue }) => {
    const entry = found(id);
    if (!entry.driver.GG) throw new GraphQLError('Unable to update gg scales');
    if (name != null) entry.name = name;
    if (portPath != null) entry.driver.GG.port_path = portPath;
    if (baudRate != null) entry.driver.GG.baud_rate = baudRate;
    if (useAbsoluteValue != null) entry.use_absolute_value = useAbsoluteValue;
    return toScales(entry);
  },
  removeScales: ({ id }) => scales.delete(id),
  updateName: ({ name }) => (config.name = name),
};

const documents = new Map();
function prepared(query) {
  let entry = documents.get(query);
  if (entry) return entry;
  try {
    const document = parse(query);
    const errors = validate(schema, document);
    entry = errors.length ? { errors } : { document };
  } catch (e) {
    entry = { errors: [e] };
  }
  if (documents.size >= 1024) documents.clear();
  documents.set(query, entry);
  return entry;
}

// One request of the body: the result and whether it was refused before execution.
function run(request) {
  const { document, errors } = prepared(String(request.query ?? ''));
  if (errors) return { refused: true, result: { errors } };
  const result = execute({ schema, document, rootValue: root, variableValues: request.variables, operationName: request.operationName });
  return { refused: false, result };
}

const server = http.createServer((req, res) => {
  if (req.method !== 'POST' || !req.url.startsWith('/graphql')) {
    res.writeHead(405).end('HTTP method not allowed');
    return;
  }
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', async () => {
    let body;
    try {
      body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
    } catch {
      res.writeHead(400).end('invalid body');
      return;
    }
    const batch = Array.isArray(body);
    const answers = await Promise.all((batch ? body : [body]).map(async (r) => {
      const one = run(r);
      return { refused: one.refused, result: await one.result };
    }));
    const text = JSON.stringify(batch ? answers.map((a) => a.result) : answers[0].result);
    res.writeHead(answers.some((a) => a.refused) ? 400 : 200, { 'content-type': 'application/json' }).end(text);
  });
});
server.keepAliveTimeout = 60000;
server.listen(Number(port), '127.0.0.1', () => process.stdout.write(`listening on ${port}\n`));
