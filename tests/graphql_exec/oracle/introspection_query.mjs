// Prints the introspection query that GraphQL tools send: the default one, or with every
// option on when the first argument is "full".
import { graphql } from './common.mjs';

const full = process.argv[2] === 'full';
const options = full
  ? { descriptions: true, specifiedByUrl: true, directiveIsRepeatable: true, schemaDescription: true,
      inputValueDeprecation: true }
  : {};
process.stdout.write(graphql.getIntrospectionQuery(options));
