import { createStore, type Atom } from "jotai";
import { afterEach, describe, expect, it } from "vitest";
import {
  customTovrinUrlAtom,
  isLeftBarExpandedAtom,
  localeAtom,
  nextLocale,
  oldTovrinUrlAtom,
  type Locale,
} from "./atoms";

afterEach(() => localStorage.clear());

// The settings read local storage when they are first used on the page (mounted),
// as a page load does; a fresh store with its atoms mounted stands for a new page.
function freshPage(...atoms: Atom<unknown>[]) {
  const store = createStore();
  for (const atom of atoms) store.sub(atom, () => undefined);
  return store;
}
const ALL = [localeAtom, customTovrinUrlAtom, oldTovrinUrlAtom, isLeftBarExpandedAtom];

describe("local-storage settings", () => {
  it("read their defaults on a first start", () => {
    const store = freshPage(...ALL);
    expect(store.get(localeAtom)).toBe("ru");
    expect(store.get(customTovrinUrlAtom)).toBeUndefined();
    expect(store.get(oldTovrinUrlAtom)).toBe("http://localhost:54132");
    expect(store.get(isLeftBarExpandedAtom)).toBe(true);
  });

  it("read stored JSON values", () => {
    localStorage.setItem("locale", '"az"');
    localStorage.setItem("customTovrinUrl", '"http://scales.local"');
    localStorage.setItem("oldTovrinUrl", '"http://labels:1"');
    localStorage.setItem("isLeftBarExpanded", "false");
    const store = freshPage(...ALL);
    expect(store.get(localeAtom)).toBe("az");
    expect(store.get(customTovrinUrlAtom)).toBe("http://scales.local");
    expect(store.get(oldTovrinUrlAtom)).toBe("http://labels:1");
    expect(store.get(isLeftBarExpandedAtom)).toBe(false);
  });

  it.each([
    ["locale", "ru"],
    ["oldTovrinUrl", "http://localhost:54132"],
    ["isLeftBarExpanded", true],
  ] as const)("read a stored %s that is not JSON as the default", (key, expected) => {
    localStorage.setItem(key, "{not json");
    const store = freshPage(...ALL);
    const atoms: Record<typeof key, Atom<unknown>> = {
      locale: localeAtom,
      oldTovrinUrl: oldTovrinUrlAtom,
      isLeftBarExpanded: isLeftBarExpandedAtom,
    };
    expect(store.get(atoms[key])).toBe(expected);
  });

  it("store JSON text, and an unset custom URL removes its key", () => {
    const store = createStore();
    store.set(oldTovrinUrlAtom, "http://labels:2");
    store.set(isLeftBarExpandedAtom, false);
    store.set(customTovrinUrlAtom, "http://x");
    expect(localStorage.getItem("oldTovrinUrl")).toBe('"http://labels:2"');
    expect(localStorage.getItem("isLeftBarExpanded")).toBe("false");
    expect(localStorage.getItem("customTovrinUrl")).toBe('"http://x"');
    store.set(customTovrinUrlAtom, undefined);
    expect(localStorage.getItem("customTovrinUrl")).toBeNull();
  });

  it("take over a change made by another page at once, and ignore a removal", () => {
    const store = freshPage(oldTovrinUrlAtom);
    const otherPage = (newValue: string | null) =>
      window.dispatchEvent(new StorageEvent("storage", { key: "oldTovrinUrl", newValue, storageArea: localStorage }));
    otherPage('"http://elsewhere:9"');
    expect(store.get(oldTovrinUrlAtom)).toBe("http://elsewhere:9");
    otherPage(null);
    expect(store.get(oldTovrinUrlAtom)).toBe("http://elsewhere:9");
    otherPage("not json");
    expect(store.get(oldTovrinUrlAtom)).toBe("http://localhost:54132");
  });
});

describe("locale", () => {
  it("cycles ru → en → az and back to ru", () => {
    const seen: Locale[] = [];
    let locale: Locale = "ru";
    for (let i = 0; i < 3; i++) seen.push((locale = nextLocale(locale)));
    expect(seen).toEqual(["en", "az", "ru"]);
  });

  it.each(['"de"', '""', "42", "null"])("reads an unknown stored code %s as ru", (stored) => {
    localStorage.setItem("locale", stored);
    expect(freshPage(localeAtom).get(localeAtom)).toBe("ru");
  });

  it("stores the code it is set to", () => {
    const store = createStore();
    store.set(localeAtom, "en");
    expect(localStorage.getItem("locale")).toBe('"en"');
    expect(store.get(localeAtom)).toBe("en");
  });
});
