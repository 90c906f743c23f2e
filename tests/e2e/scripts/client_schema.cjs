// Asks the back end for its introspection over HTTP, builds a client schema from it
// with the `graphql` package and prints that schema's SDL.
//   node client_schema.cjs HTTP_URL
const { buildClientSchema, getIntrospectionQuery, printSchema } = require('graphql');

const [url] = process.argv.slice(2);

(async () => {
  const response = await fetch(url, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ query: getIntrospectionQuery({ descriptions: true }) }),
  });
  const result = await response.json();
  if (response.status !== 200 || result.errors) {
    process.stderr.write(JSON.stringify({ status: response.status, result }) + '\n');
    process.exit(1);
  }
  process.stdout.write(printSchema(buildClientSchema(result.data)) + '\n');
})().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});
