// Local-storage settings: each value is JSON text under its key. A text that is not
// JSON reads as the default, `undefined` removes the key, and a change made by
// another page of the origin (a storage event with a new value) is taken over.
export interface SyncStorage<T> {
  getItem(key: string, initialValue: T): T;
  setItem(key: string, value: T): void;
  removeItem(key: string): void;
  subscribe(key: string, callback: (value: T) => void, initialValue: T): () => void;
}

export function jsonLocalStorage<T>(): SyncStorage<T> {
  return {
    getItem(key, initialValue) {
      const text = window.localStorage.getItem(key);
      return text === null ? initialValue : parseOr(text, initialValue);
    },
    setItem(key, value) {
      if (value === undefined) window.localStorage.removeItem(key);
      else window.localStorage.setItem(key, JSON.stringify(value));
    },
    removeItem(key) {
      window.localStorage.removeItem(key);
    },
    subscribe(key, callback, initialValue) {
      const onStorage = (event: StorageEvent) => {
        if (event.storageArea !== window.localStorage || event.key !== key || !event.newValue) return;
        callback(parseOr(event.newValue, initialValue));
      };
      window.addEventListener("storage", onStorage);
      return () => window.removeEventListener("storage", onStorage);
    },
  };
}

function parseOr<T>(text: string, fallback: T): T {
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}
