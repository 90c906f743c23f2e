import { Client, fetchExchange } from "urql";

export const API_URL = "http://localhost:54133/graphql";

/**
 * The one GraphQL client, for the own API and (with the request's own `url` in its
 * context) the label service. Every request is a POST with a JSON body; the API
 * answers GET with 405. Variables that are `undefined` drop out of the JSON text.
 */
export function createGraphqlClient(url: string = API_URL): Client {
  return new Client({
    url,
    exchanges: [fetchExchange],
    preferGetMethod: false,
    requestPolicy: "network-only",
  });
}
