import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

// A stand-in for the label service on loopback: a GraphQL endpoint that answers
// `indexLabels` with the templates it is given and `printTemplate` with true, and
// records every request it receives.

export interface FakeTemplate {
  id: string;
  name: string;
  tags: string[];
}

export interface LabelRequest {
  operationName: string | null;
  query: string;
  variables: Record<string, unknown>;
}

export interface FakeLabelService {
  /** The address to store as "oldTovrinUrl". */
  url: string;
  /** What `indexLabels` answers from now on (null entries stand for empty ones). */
  setTemplates(templates: (FakeTemplate | null)[]): void;
  /** Every GraphQL request received, in order of arrival. */
  requests: LabelRequest[];
  /** The `printTemplate` requests received. */
  prints(): LabelRequest[];
  stop(): Promise<void>;
}

const CORS = {
  "access-control-allow-origin": "*",
  "access-control-allow-methods": "POST",
  "access-control-allow-headers": "content-type, accept",
};

async function readBody(request: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks).toString("utf8");
}

function reply(response: ServerResponse, status: number, body?: unknown) {
  response.writeHead(status, { ...CORS, "content-type": "application/json" });
  response.end(body === undefined ? undefined : JSON.stringify(body));
}

export async function startLabelService(): Promise<FakeLabelService> {
  let templates: (FakeTemplate | null)[] = [];
  const requests: LabelRequest[] = [];

  const server = createServer((request, response) => {
    if (request.method === "OPTIONS") return reply(response, 204);
    if (request.method !== "POST") return reply(response, 405);
    void readBody(request).then((text) => {
      const body = JSON.parse(text) as Partial<LabelRequest>;
      const received = { operationName: body.operationName ?? null, query: body.query ?? "", variables: body.variables ?? {} };
      requests.push(received);
      if (/\bindexLabels\b/.test(received.query)) return reply(response, 200, { data: { labels: templates } });
      if (/\bprintTemplate\b/.test(received.query)) return reply(response, 200, { data: { printTemplate: true } });
      reply(response, 200, { errors: [{ message: "unknown operation" }] });
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;

  return {
    url: `http://127.0.0.1:${port}/graphql`,
    setTemplates(next) {
      templates = next;
    },
    requests,
    prints: () => requests.filter((r) => r.operationName === "printLabel"),
    stop: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
