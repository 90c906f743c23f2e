// Reads {"introspection": <the data of an introspection query>, "sdl": <SDL text>} and
// prints {"ours": printSchema(buildClientSchema(introspection)), "reference": printSchema(buildSchema(sdl))}.
import { graphql, readStdin } from './common.mjs';

const input = JSON.parse(readStdin());
const ours = graphql.printSchema(graphql.buildClientSchema(input.introspection));
const reference = graphql.printSchema(graphql.buildSchema(input.sdl));
process.stdout.write(JSON.stringify({ ours, reference }));
