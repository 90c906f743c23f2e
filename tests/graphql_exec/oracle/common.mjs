// Shared by the oracle scripts: the package from tests/peers, and stdin as text.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(process.env.TOVRIN_PEERS_DIR + '/package.json');
export const graphql = require('graphql');

export function readStdin() {
  return readFileSync(0, 'utf8');
}
