import { gql } from "urql";
import type { DriverTypename, UnitOfMass } from "../../i18n/units";

export interface GridScales {
  id: string;
  name: string;
  driver: { __typename: DriverTypename };
}

export interface IndexScalesForGridData {
  scales: GridScales[];
}

/** Every scales entry with its name and driver kind, in the server's order. */
export const indexScalesForGrid = gql<IndexScalesForGridData, Record<string, never>>`
  query indexScalesForGrid {
    scales: indexScales {
      id
      name
      driver {
        __typename
      }
    }
  }
`;

export interface ScalesState {
  unit: UnitOfMass | null;
  weight: number | null;
}

export interface GridScalesState {
  id: string;
  state: ScalesState | null;
}

export interface IndexScalesStateForGridData {
  scales: GridScalesState[];
}

/** Every entry's current state, each read under the API's 2000 ms deadline. */
export const indexScalesStateForGrid = gql<IndexScalesStateForGridData, Record<string, never>>`
  query indexScalesStateForGrid {
    scales: indexScales {
      id
      state(timeout: 2000) {
        unit
        weight
      }
    }
  }
`;

export interface RemoveScalesData {
  removeScales: boolean;
}

export const removeScalesMutation = gql<RemoveScalesData, { id: string }>`
  mutation removeScales($id: Uuid!) {
    removeScales(id: $id)
  }
`;
