/** The product logo: the emblem square and the lettering, drawn 145 × 58. */
export function Logo({ width }: { width: number }) {
  return (
    <svg width={width} viewBox="0 0 145 58" role="img" aria-label="Tovrin One" style={{ display: "block" }}>
      <rect x="0" y="9" width="40" height="40" rx="4" fill="#10E19E" />
      <path d="M10 19h20v6h-7v15h-6V25h-7z" fill="#06007F" />
      <text x="50" y="36" fill="#FFFFFF" fontFamily="Circe, sans-serif" fontWeight="700" fontSize="22" letterSpacing="1">
        TOVRIN
      </text>
      <text x="51" y="50" fill="#FFFFFF" fontFamily="Circe, sans-serif" fontWeight="400" fontSize="11" letterSpacing="4">
        ONE
      </text>
    </svg>
  );
}
