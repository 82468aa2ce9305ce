"""Shader sources that drive the shader compiler past what a process
survives, written by the tests that show the program survives them. Each is
a pixel shader with entry point "PS" wherever the compiler gets far enough
to care."""


def nested_expressions():
    """A return value inside 100 000 pairs of parentheses (200 KB): the
    parser descends once per pair until its stack runs out."""
    depth = 100000
    return "float4 PS() : SV_Target { return float4(1, 1, 0, " + "(" * depth + "1" + ")" * depth + "); }\n"


def exponential_macros():
    """Each macro stands for two of the one before: 2^64 expansions of
    nothing, so the preprocessor works without end."""
    lines = ["#define E0"] + [f"#define E{i} E{i - 1} E{i - 1}" for i in range(1, 65)]
    return "\n".join(lines) + "\nE64\nfloat4 PS() : SV_Target { return float4(1, 1, 0, 1); }\n"


def expression_beyond_memory():
    """The same doubling, expanding to a sum the parser keeps as a tree:
    memory grows with every term."""
    lines = ["#define T0 p.x +"] + [f"#define T{i} T{i - 1} T{i - 1}" for i in range(1, 41)]
    return "\n".join(lines) + "\nfloat4 PS(float4 p : SV_Position) : SV_Target { return float4(T40 p.x, 1, 0, 1); }\n"
