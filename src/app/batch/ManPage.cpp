// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchHelp.h"
#include "BatchText.h"
#include "OptionDocs.h"

// The man page says what --help says, option by option from the table, and adds what a man
// page is read for besides: the language, examples, the files and related programs.

namespace bildorax {
namespace {

// Text for roff: backslashes and hyphens as roff writes them, and no line taken for a request.
std::string Roff(const QString& text) {
    std::string out;
    // The start of the text counts as the start of a line, because callers often put it right
    // after a line break.
    bool lineStart = true;
    for (const char c : BatchText::Utf8(text)) {
        // The zero-width \& hides the control character from roff: a line starting with ".5" is
        // written as "\&.5" and prints as ".5".
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string Heading(const QString& title) {
    // Upper case comes before the escaping; the other way round, an escape such as \e would turn
    // into \E.
    return ".SH " + Roff(title.toUpper()) + "\n";
}

// After .TP the first line is the tag and what follows is its indented text. The help goes in
// unwrapped, as roff fills the lines itself.
std::string OptionEntry(const BatchOption& option) {
    std::string entry = ".TP\n";
    if (option.Short != 0)
        entry += "\\fB\\-" + std::string(1, option.Short) + "\\fR, ";
    entry += "\\fB" + Roff(QString::fromLatin1(option.Long)) + "\\fR";
    if (option.TakesValue())
        entry += " \\fI" + Roff(ValueSyntax(option)) + "\\fR";
    return entry + "\n" + Roff(BatchText::tr(option.Help)) + "\n";
}

// The introduction without its first line, which the synopsis gives, as paragraphs.
std::string Description() {
    const QString text = HelpIntroduction();
    // The first blank line ends the usage line, and the 2 steps over both line breaks.
    std::string roff = Roff(text.mid(text.indexOf("\n\n") + 2).trimmed());
    // Done after Roff, which would otherwise escape the dot of .PP and print it as text.
    for (std::size_t at = 0; (at = roff.find("\n\n", at)) != std::string::npos;)
        roff.replace(at, 2, "\n.PP\n");
    return roff + "\n";
}

std::string Synopsis() {
    const QString usage = HelpIntroduction().section('\n', 0, 0);
    // Drops the first two words, "Usage:" and the program's name, leaving "[options] SOURCE...
    // TARGET_DIR". The name is written separately in bold.
    const QString arguments = usage.section(' ', 2);
    return ".B bildorax-batch\n" + Roff(arguments) + "\n";
}

} // namespace

// Builds the page from top to bottom as roff source. Requests are written here directly, while
// translated text goes through Roff, so no translation can introduce a request. The usage, section
// titles, value syntax and exit statuses come from the functions that --help uses, so a change
// there shows in both.
std::string ManPage() {
    // The date field is left empty, so the page depends only on the version, the option table and
    // the installed language.
    std::string page = ".TH BILDORAX-BATCH 1 \"\" \"bildorax-batch " BILDORAX_VERSION "\" \"" +
                       Roff(BatchText::tr("User Commands")) + "\"\n";
    // Hyphenation patterns would be English ones, wrong for the German page.
    page += ".nh\n";
    // The form "name \- description" on one line is what whatis and apropos expect to index.
    page += Heading(BatchText::tr("Name")) + "bildorax-batch \\- " +
            Roff(BatchText::tr("convert, resize and rename many images from the command line")) +
            "\n";
    page += Heading(BatchText::tr("Synopsis")) + Synopsis();
    page += Heading(BatchText::tr("Description")) + Description();
    page += Heading(BatchText::tr("Options"));
    // The same walk as in BatchUsage, with the same need for Information to be the last section.
    for (int section = 0; section <= static_cast<int>(HelpSection::Information); ++section) {
        const auto current = static_cast<HelpSection>(section);
        page += ".SS " + Roff(SectionTitle(current)) + "\n";
        for (const BatchOption& option : BatchOptionTable())
            if (option.Section == current)
                page += OptionEntry(option);
    }
    // Trimmed because the closing ends with a line break of its own; a second one would leave an
    // empty line in the source.
    page += Heading(BatchText::tr("Exit status")) + Roff(HelpClosing().trimmed()) + "\n";
    page += Heading(BatchText::tr("Language")) +
            Roff(BatchText::tr("Help and messages are German under a German locale and English "
                               "under every other one, chosen from LANGUAGE, LC_ALL, LC_MESSAGES "
                               "and LANG as for other programs (for example LANGUAGE=de "
                               "bildorax-batch --help).")) +
            "\n";
    // .B sets only its own line in bold, so each command must stay on one line as the tag, with
    // its explanation below. Roff writes the hyphens as \-, which keeps them plain hyphens when a
    // command is copied.
    page += Heading(BatchText::tr("Examples")) + ".TP\n.B " +
            Roff("bildorax-batch --format jpeg --percent 50 --level 7 ~/Fotos ~/Fotos-klein") +
            "\n" +
            Roff(BatchText::tr("searches ~/Fotos and its subfolders and writes every image "
                               "found, halved, as JPEG into the existing folder ~/Fotos-klein, "
                               "named with the suffix \"(New)\".")) +
            "\n.TP\n.B " +
            Roff("bildorax-batch --dry-run --naming number --prefix Urlaub- "
                 "~/Fotos /tmp/out") +
            "\n" +
            Roff(BatchText::tr("lists which file each image would be written to, without "
                               "converting anything.")) +
            "\n";
    page += Heading(BatchText::tr("Files")) + ".TP\n.I Bildorax_Error.txt\n" +
            Roff(BatchText::tr("in the current folder lists the images that could not be "
                               "converted.")) +
            "\n";
    // .BR alternates bold and roman between its arguments: "bildorax" is bold, "(1)," is not.
    page += Heading(BatchText::tr("See also")) + ".BR bildorax (1),\n" +
            Roff(BatchText::tr("the same converter as a desktop program.")) + "\n";
    return page;
}

} // namespace bildorax
