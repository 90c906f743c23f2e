import { gql } from "urql";
import type { UnitOfMass } from "../../i18n/units";

export type ScalesDriverForUpdate =
  | { __typename: "VirtualScalesDriver"; currentUom: UnitOfMass | null; currentWeight: number | null }
  | { __typename: "GG"; portPath: string; baudRate: number };

export interface ScalesForUpdate {
  id: string;
  name: string;
  useAbsoluteValue: boolean;
  driver: ScalesDriverForUpdate;
}

export const getScalesForUpdateQuery = gql<{ scales: ScalesForUpdate | null }, { id: string }>`
  query getScalesForUpdate($id: Uuid!) {
    scales: findScalesById(id: $id) {
      id
      name
      useAbsoluteValue
      driver {
        __typename
        ... on VirtualScalesDriver {
          currentUom
          currentWeight
        }
        ... on GG {
          portPath
          baudRate
        }
      }
    }
  }
`;

export interface UpdatedScales {
  id: string;
}

/** A variable left `undefined` stays out of the request, and the server keeps that value. */
export interface UpdateVirtualScalesVariables {
  id: string;
  name?: string;
  currentWeight?: number;
  currentUom?: UnitOfMass;
  useAbsoluteValue?: boolean;
}

export const updateVirtualScalesMutation = gql<{ updateVirtualScales: UpdatedScales }, UpdateVirtualScalesVariables>`
  mutation updateVirtualScales($id: Uuid!, $name: String, $currentWeight: Float, $currentUom: UnitOfMass, $useAbsoluteValue: Boolean) {
    updateVirtualScales(id: $id, name: $name, currentWeight: $currentWeight, currentUom: $currentUom, useAbsoluteValue: $useAbsoluteValue) {
      id
    }
  }
`;

export interface UpdateGgScalesVariables {
  id: string;
  name?: string;
  portPath?: string;
  baudRate?: number;
  useAbsoluteValue?: boolean;
}

export const updateGgScalesMutation = gql<{ updateGgScales: UpdatedScales }, UpdateGgScalesVariables>`
  mutation updateGGScales($id: Uuid!, $name: String, $portPath: String, $baudRate: Int, $useAbsoluteValue: Boolean) {
    updateGgScales(id: $id, name: $name, portPath: $portPath, baudRate: $baudRate, useAbsoluteValue: $useAbsoluteValue) {
      id
    }
  }
`;
