import { gql } from "urql";
import type { UnitOfMass } from "../../i18n/units";

export interface CreatedScales {
  id: string;
}

export interface CreateVirtualScalesVariables {
  name: string;
  currentWeight: number;
  currentUom: UnitOfMass;
  useAbsoluteValue?: boolean;
}

export const createVirtualScalesMutation = gql<{ createVirtualScales: CreatedScales }, CreateVirtualScalesVariables>`
  mutation createVirtualScales($name: String!, $currentWeight: Float!, $currentUom: UnitOfMass!, $useAbsoluteValue: Boolean = false) {
    createVirtualScales(currentUom: $currentUom, currentWeight: $currentWeight, name: $name, useAbsoluteValue: $useAbsoluteValue) {
      id
    }
  }
`;

export interface CreateGgScalesVariables {
  name: string;
  portPath: string;
  baudRate: number;
  useAbsoluteValue?: boolean;
}

export const createGgScalesMutation = gql<{ createGgScales: CreatedScales }, CreateGgScalesVariables>`
  mutation createGGScales($name: String!, $portPath: String!, $baudRate: Int!, $useAbsoluteValue: Boolean = false) {
    createGgScales(name: $name, portPath: $portPath, baudRate: $baudRate, useAbsoluteValue: $useAbsoluteValue) {
      id
    }
  }
`;
