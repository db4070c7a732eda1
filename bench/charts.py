# SPDX-License-Identifier: GPL-3.0-or-later
"""The benchmarks' bar charts, drawn with Debian's python3-matplotlib: one panel of horizontal
bars per case, bildorax-batch's bars red, the floor's gray, the other programs' blue, each bar
with its figure beside it."""


def bar_panels(panels, label, path):
    """panels: (title, [(contestant, figure), ...]) per case, the bars in the table's order;
    label: what the figures are, under the last panel; the PNG goes to path."""
    import matplotlib

    matplotlib.use("Agg")
    from matplotlib import pyplot

    heights = [len(bars) for _, bars in panels]
    figure, axes = pyplot.subplots(len(panels), 1,
                                   figsize=(9, 0.3 * sum(heights) + 1.2 * len(panels)),
                                   gridspec_kw={"height_ratios": heights}, squeeze=False)
    for axis, (title, bars) in zip(axes[:, 0], panels):
        names = [name for name, _ in bars]
        figures = [value for _, value in bars]
        colours = ["tab:red" if n.startswith("bildorax") else "tab:gray" if n.startswith("floor")
                   else "tab:blue" for n in names]
        axis.barh(names, figures, color=colours)
        axis.invert_yaxis()
        axis.set_title(title, fontsize=10, loc="left")
        axis.tick_params(labelsize=8)
        for y, value in enumerate(figures):
            axis.text(value, y, f" {value:.0f}", va="center", fontsize=7)
    axes[-1, 0].set_xlabel(label)
    figure.tight_layout()
    figure.savefig(path, dpi=90)
