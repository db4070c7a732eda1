// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchHelp.h"
#include "BatchText.h"

#include <algorithm>

// The help's texts are translated one option at a time; the layout (indents, wrapping at the
// width) is made here, so that a translation never has to be wrapped by hand.

namespace bildorax {
namespace {

// Assembles the --help text and the version line. BatchUsage joins the introduction, one block for
// each HelpSection value and the closing. AddOption lays out each option of BatchOptionTable in
// two columns, the label from OptionLabel on the left and the help text wrapped by WrapWords on
// the right. The introduction, section titles, closing and value syntax are separate functions
// because the man page and the zsh completion draw on them too. Nothing is kept between calls.
QString OptionLabel(const BatchOption& option) {
    // Both forms are six characters wide ("  -q, " or six spaces), so the long names line up
    // whether or not an option has a short one.
    QString label = option.Short != 0 ? QStringLiteral("  -%1, ").arg(QChar(option.Short))
                                      : QStringLiteral("      ");
    label += QString::fromLatin1(option.Long);
    if (option.TakesValue())
        label += ' ' + ValueSyntax(option);
    return label;
}

// The help must hold at least one word: when the label shares its line with the text, the line
// break comes from the loop over the wrapped lines.
void AddOption(QString& text, const BatchOption& option) {
    const QString label = OptionLabel(option);
    const QStringList lines = WrapWords(BatchText::tr(option.Help), HelpWidth - HelpIndent);
    const QString indent(HelpIndent, ' ');
    // Sharing a line needs two spaces between label and text. With an indent of 30, a label of 28
    // characters still shares it and one of 29 gets a line of its own.
    const bool ownLine = label.size() > HelpIndent - 2;
    text += ownLine ? label + '\n' : label.leftJustified(HelpIndent);
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += (i > 0 || ownLine ? indent : QString()) + lines[i] + '\n';
}

} // namespace

// The man page takes this text apart: the first line must be the usage with two words before the
// arguments, and a blank line must follow it. A translation has to keep that shape.
QString HelpIntroduction() {
    // A raw string, so the backslashes appear in the help exactly as typed here. The text does not
    // pass through WrapWords; its line breaks stand as written, in a translation too.
    return BatchText::tr(R"(Usage: bildorax-batch [options] SOURCE... TARGET_DIR

Converts every image of the SOURCE files and folders into TARGET_DIR: a folder
is searched for images, a file is taken as named, whatever its extension; "-"
as the only SOURCE reads one image from standard input, "-" as TARGET_DIR
writes the one output to standard output (--format then needed).
Images that cannot be converted are listed in Bildorax_Error.txt in the
current directory, and why goes to standard error. There and in everything
printed, control characters of file names are shown as \xHH (a line break as
\x0A) and a backslash as \\.

Reads BMP, JPEG, PNG, TIFF, TGA, HEIF/HEIC, AVIF, WebP, GIF and JPEG XL (the
first frame of an animation or sequence; transparency is dropped); writes BMP,
JPEG, PNG, WebP, AVIF and JPEG XL.
)");
}

QString SectionTitle(HelpSection section) {
    switch (section) {
    case HelpSection::Images:
        return BatchText::tr("Choosing the images:");
    case HelpSection::Output:
        return BatchText::tr("Format and quality:");
    case HelpSection::Encoding:
        return BatchText::tr("JPEG, WebP and AVIF settings (without them, as always):");
    case HelpSection::FileSize:
        return BatchText::tr("File size and colours (without them, as always):");
    case HelpSection::Keeping:
        return BatchText::tr("What the outputs keep of their sources:");
    case HelpSection::Resizing:
        return BatchText::tr("Resizing (default none; at most one of --size, --percent, --fit, "
                             "--long-edge, --short-edge, --fill and --pad):");
    case HelpSection::Sharpness:
        return BatchText::tr("Sharpness (with any resize):");
    case HelpSection::Shape:
        return BatchText::tr(
            "Shape and colour (each picture upright first; the same for every format):");
    case HelpSection::Watermark:
        return BatchText::tr("Watermark (laid over every output after the resize):");
    case HelpSection::Names:
        return BatchText::tr("Names and folders of the outputs:");
    case HelpSection::Template:
        return BatchText::tr("Names from a template (instead of --naming, --prefix and --suffix):");
    case HelpSection::Run:
        return BatchText::tr("The run:");
    case HelpSection::Records:
        return BatchText::tr("What the run records:");
    case HelpSection::Recipes:
        return BatchText::tr("Recipes (saved options, several outputs in one pass):");
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path. Without a default label, compilers can warn about a section that has no title.
    case HelpSection::Information:
        break;
    }
    return BatchText::tr("Information:");
}

// The numbers named here are those of BatchExit and have to change together with it.
QString HelpClosing() {
    return BatchText::tr(
        R"(Exit status: 0 all images written or skipped, 1 some failed, 2 bad usage,
130 interrupted. Ctrl-C stops after the images in work, within a second; no
partial file is left behind.
)");
}

QString ValueSyntax(const BatchOption& option) {
    return option.TakesValue() ? BatchText::tr(option.Value) : QString();
}

namespace {

// An option's name followed by a word, such as its example value, and a sign standing alone
// ("5 %") are not split between lines.
bool KeptWithPrevious(const QString& previous, const QString& word) {
    // "--fit" counts as an option name; "--fit," does not, as it ends in a comma, nor does a lone
    // "-".
    const bool optionName =
        previous.size() > 1 && previous.startsWith('-') && previous.back().isLetterOrNumber();
    return optionName ||
           std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// Works in two passes: words that belong together are first joined into units, then the units fill
// lines greedily. Runs of spaces count as one, and an empty text gives an empty list.
QStringList WrapWords(const QString& text, int width) {
    QStringList units;
    QString previous;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        // Looks at the previous word, not at the whole unit, so joins can chain: "--percent", "50"
        // and "%" become the single unit "--percent 50 %".
        if (!units.isEmpty() && KeptWithPrevious(previous, word))
            units.back() += ' ' + word;
        else
            units.append(word);
        previous = word;
    }
    QStringList lines;
    // The 1 is the joining space. At width 10, "resize the" fits exactly (6 + 1 + 3) and "image"
    // starts a new line. A unit wider than the width is not cut; it stands alone and sticks out.
    for (const QString& unit : units)
        if (!lines.isEmpty() && lines.back().size() + 1 + unit.size() <= width)
            lines.back() += ' ' + unit;
        else
            lines.append(unit);
    return lines;
}

std::string BatchUsage() {
    QString text = HelpIntroduction();
    // Relies on the sections being numbered from 0 without gaps and on Information being the last;
    // one placed after it would not be printed.
    for (int section = 0; section <= static_cast<int>(HelpSection::Information); ++section) {
        const auto current = static_cast<HelpSection>(section);
        text += '\n';
        for (const QString& line : WrapWords(SectionTitle(current), HelpWidth))
            text += line + '\n';
        // The table is scanned anew for each section, so options keep their table order within a
        // section even if the table mixes sections.
        for (const BatchOption& option : BatchOptionTable())
            if (option.Section == current)
                AddOption(text, option);
    }
    return BatchText::Utf8(text + '\n' + HelpClosing());
}

std::string BatchVersion() {
    // The literals are joined at compile time, so BILDORAX_VERSION must expand to a string
    // literal.
    return "bildorax-batch " BILDORAX_VERSION "\n";
}

} // namespace bildorax
