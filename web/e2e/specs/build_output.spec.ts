import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { distDir } from "../harness/static_server";

// The shape of web/dist that the desktop shell embeds.
describe("the build output", () => {
  const root = distDir();
  const files = async () =>
    (await readdir(root, { recursive: true, withFileTypes: true }))
      .filter((e) => e.isFile())
      .map((e) => path.relative(root, path.join(e.parentPath, e.name)))
      .sort();

  it("is index.html, the page icon and hashed scripts, one stylesheet and two WOFF fonts", async () => {
    const all = await files();
    const assets = all.filter((f) => f.startsWith("assets/"));
    expect(all.filter((f) => !f.startsWith("assets/"))).toEqual(["favicon.svg", "index.html"]);
    for (const file of assets) expect(file).toMatch(/^assets\/[A-Za-z0-9_-]+\.[0-9a-f]{8}\.(js|css|woff)$/);
    expect(assets.filter((f) => f.endsWith(".css"))).toHaveLength(1);
    expect(assets.filter((f) => f.endsWith(".woff")).map((f) => f.replace(/\..*/, ""))).toEqual([
      "assets/circe-bold",
      "assets/circe-regular",
    ]);
    expect(assets.filter((f) => f.endsWith(".js")).length).toBeGreaterThan(5);
  });

  it("has the entry page the shell loads", async () => {
    const html = await readFile(path.join(root, "index.html"), "utf8");
    expect(html).toContain('<html lang="en">');
    expect(html).toContain("<title>Tovrin One</title>");
    expect(html).toContain('<meta name="viewport" content="width=device-width, initial-scale=1.0" />');
    expect(html).toContain('<link rel="icon" type="image/svg+xml" href="/favicon.svg" />');
    expect(html).toContain('<div id="root"></div>');
    expect(html.match(/<script type="module"[^>]* src="\/assets\/index\.[0-9a-f]{8}\.js"><\/script>/g)).toHaveLength(1);
    expect(html.match(/<link rel="stylesheet"[^>]* href="\/assets\/index\.[0-9a-f]{8}\.css">/g)).toHaveLength(1);
  });

  it("inlines the two asterisk fonts into the stylesheet", async () => {
    const css = (await files()).find((f) => f.endsWith(".css"));
    const text = await readFile(path.join(root, css ?? ""), "utf8");
    expect(text.match(/url\(data:font\/woff;base64,/g)).toHaveLength(2);
    expect(text).toMatch(/font-family:\s*Circe-Extras/);
  });

  it("carries no path of the machine that built it", async () => {
    const secrets = [path.resolve(root, ".."), process.env.HOME].filter((v): v is string => !!v && v.length > 5);
    for (const file of await files()) {
      const text = await readFile(path.join(root, file), "latin1");
      for (const secret of secrets) expect(text.includes(secret), `${file} holds ${secret}`).toBe(false);
    }
  });
});
