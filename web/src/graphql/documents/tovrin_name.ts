import { gql } from "urql";

export interface TovrinNameQueryData {
  name: string;
}

export const tovrinNameQuery = gql<TovrinNameQueryData, Record<string, never>>`
  query tovrinNameQuery {
    name
  }
`;

export interface UpdateNameData {
  updateName: string;
}

export const updateNameMutation = gql<UpdateNameData, { name: string }>`
  mutation updateName($name: String!) {
    updateName(name: $name)
  }
`;
