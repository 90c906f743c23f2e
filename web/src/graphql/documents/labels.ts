import { gql } from "urql";

// Documents of the label service, an outside GraphQL service at the user's
// "oldTovrinUrl" (send them with `useLabelServiceContext()`).

export interface LabelTemplate {
  id: string;
  name: string;
  tags: string[] | null;
}

export interface IndexLabelsData {
  labels: (LabelTemplate | null)[] | null;
}

export const indexLabelsQuery = gql<IndexLabelsData, Record<string, never>>`
  query indexLabels {
    labels: indexLabels {
      id
      name
      tags
    }
  }
`;

export interface ReplacementToken {
  name: string;
  value: string;
}

export interface PrintLabelVariables {
  templateId: string;
  quantity?: number;
  tokens?: ReplacementToken[];
  rfidData?: string;
}

export const printLabelMutation = gql<unknown, PrintLabelVariables>`
  mutation printLabel($templateId: ID!, $quantity: Int, $tokens: [ReplacementToken!], $rfidData: String) {
    printTemplate(templateId: $templateId, quantity: $quantity, tokens: $tokens, rfidData: $rfidData)
  }
`;
