"""The results table: each figure's median and spread (interquartile range from four rounds on,
else smallest to largest) per program, the shell's ratio to the baseline of the same run, and the
goal the shell is held to."""

from stats import median, ratio, spread

# (key, label, unit scale, format, goal): a goal is ("ratio", limit), ("max", limit) or
# ("min", limit), on the ratio or on the shell's own figure.
FIGURES = [
    ("startup", "start-up to start page loaded (ms)", 1000, "{:.0f}", ("ratio", 1.05)),
    ("popup", "window.open to pop-up loaded (ms)", 1000, "{:.0f}", ("ratio", 1.05)),
    ("memory1", "memory, 1 tab (MiB PSS)", 1, "{:.0f}", None),
    ("memory10", "memory, 10 tabs (MiB PSS)", 1, "{:.0f}", None),
    ("memory50", "memory, 50 tabs (MiB PSS)", 1, "{:.0f}", None),
    ("per_tab", "memory per extra pop-up tab (MiB)", 1, "{:.1f}", ("max", 15.0)),
    ("regained", "growth given back after closing 50 pop-ups (%)", 1, "{:.0f}", ("min", 90.0)),
    ("idle_cpu", "CPU while idle (ms per 10 s)", 1000, "{:.0f}", ("ratio", 1.0)),
]


def _cell(values, scale, fmt):
    if not values:
        return "–"
    mid = median(values) * scale
    if len(values) == 1:
        return fmt.format(mid)
    low, high = spread(values)
    return f"{fmt.format(mid)} [{fmt.format(low * scale)}–{fmt.format(high * scale)}]"


def _goal(goal, shell, base, rel):
    if goal is None:
        return "", ""
    kind, limit = goal
    if kind == "ratio":
        # Compared as a product, so that two zero figures (an idle CPU time) meet it.
        met = shell is not None and base is not None and shell <= base * limit
        text, value = f"ratio <= {limit:.2f}", shell if base is not None else None
    elif kind == "max":
        text, value, met = f"shell <= {limit:g}", shell, shell is not None and shell <= limit
    else:
        text, value, met = f"shell >= {limit:g}", shell, shell is not None and shell >= limit
    return text, ("–" if value is None else ("met" if met else "MISSED"))


def table(mode, results, programs, notes):
    """`results[kind][key]` is the list of values of one figure; returns the table's lines."""
    shell, baseline = results.get("shell", {}), results.get("baseline", {})
    chromium = "chromium" in programs
    head = ["figure", "shell", "baseline", "shell/baseline"]
    head += ["chromium"] if chromium else []
    head += ["goal", ""]
    lines = [f"### {mode}", "", "| " + " | ".join(head) + " |",
             "|" + "|".join("---" for _ in head) + "|"]
    for key, label, scale, fmt, goal in FIGURES:
        s, b = shell.get(key, []), baseline.get(key, [])
        if not s and not b:
            continue
        rel = ratio(median(s), median(b))
        row = [label, _cell(s, scale, fmt), _cell(b, scale, fmt),
               "–" if rel is None else f"{rel:.2f}"]
        if chromium:
            row.append(_cell(results.get("chromium", {}).get(key, []), scale, fmt))
        row += list(_goal(goal, median(s), median(b), rel))
        lines.append("| " + " | ".join(row) + " |")
    lines += [""] + [f"- {note}" for note in notes]
    return lines
