// SPDX-License-Identifier: GPL-3.0-or-later
// Every text in the code has a finished translation in its program's catalogue, and the
// catalogue holds no translation of a text the code no longer has.

#include "RunProgram.h"
#include "TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <filesystem>
#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

// Copies each catalogue into a temporary folder, lets lupdate merge the texts of the current
// sources into that copy, and parses the result into messages. The test then sorts them by their
// type: "unfinished" lacks a translation, another non-empty type means the text has left the code,
// and an empty one is compared for its placeholders. Working on a copy leaves the catalogues in
// the source tree as they are.
const fs::path Source = BILDORAX_SOURCE;

struct Catalogue {
    const char* File;                 // in translations/
    std::vector<const char*> Sources; // folders and files whose texts it translates
};

// A program's catalogue has to be listed here, or this test does not look at it.
const Catalogue Catalogues[] = {
    {"bildorax_en.ts", {"src/ui"}},
    {"bildorax-batch_de.ts", {"src/app/batch"}},
};

struct Message {
    QString Text;
    QString Translation;
    QString Type; // "" when finished; "unfinished", "vanished" or "obsolete" otherwise
    QString Where;
};

// A message element opens a new entry, and the location, source and translation elements after it
// fill the last entry. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::vector<Message> ReadCatalogue(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    QXmlStreamReader xml(&file);
    std::vector<Message> messages;
    QString lastFile;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"message") {
            messages.emplace_back();
        } else if (xml.name() == u"location" && !messages.empty()) {
            if (xml.attributes().hasAttribute("filename"))
                lastFile = xml.attributes().value("filename").toString();
            messages.back().Where = lastFile + ":" + xml.attributes().value("line").toString();
        } else if (xml.name() == u"source" && !messages.empty()) {
            messages.back().Text = xml.readElementText();
        } else if (xml.name() == u"translation" && !messages.empty()) {
            // Must come before readElementText, which moves the reader on to the end tag, where
            // the attributes are gone.
            messages.back().Type = xml.attributes().value("type").toString();
            messages.back().Translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString().toStdString();
    return messages;
}

// The catalogue as it would be after taking in the texts the code has now.
std::vector<Message> UpdatedCopy(const Catalogue& catalogue, const TempDir& work) {
    const fs::path copy = work.path() / catalogue.File;
    fs::copy_file(Source / "translations" / catalogue.File, copy);
    // Absolute locations put plain line numbers into the copy; relative ones would be offsets from
    // the location before.
    std::vector<std::string> command{BILDORAX_LUPDATE, "-silent", "-locations", "absolute"};
    for (const char* sources : catalogue.Sources)
        command.push_back((Source / sources).string());
    command.insert(command.end(), {"-ts", copy.string()});
    const ProgramRun lupdate = RunProgram(command, work.path());
    EXPECT_EQ(lupdate.ExitCode, 0) << lupdate.Err;
    return ReadCatalogue(copy);
}

QSet<QString> Placeholders(const QString& text) {
    QSet<QString> found;
    // A set ignores order and repetition, so "%2 of %1" matches "%1 von %2".
    for (const QRegularExpressionMatch& match : QRegularExpression("%[1-9]").globalMatch(text))
        found.insert(match.captured());
    return found;
}

TEST(Catalogues, TranslateEveryTextOfTheCodeAndNothingElse) {
    const std::string howTo =
        "\nBring the catalogues up to date with `cmake --build build --target "
        "update_translations`, then translate each text listed (in Qt Linguist: `linguist "
        "translations/<catalogue>.ts`, or in the file itself, removing type=\"unfinished\").";
    for (const Catalogue& catalogue : Catalogues) {
        SCOPED_TRACE(catalogue.File);
        TempDir work;
        // Collected over the whole catalogue, so that one run lists all the texts still to be
        // translated.
        std::string untranslated;
        std::string gone;
        for (const Message& message : UpdatedCopy(catalogue, work)) {
            const std::string text = '"' + message.Text.toStdString() + '"';
            if (message.Type == "unfinished")
                untranslated += "\n  " + text + " at " + message.Where.toStdString();
            else if (!message.Type.isEmpty())
                gone += "\n  " + text;
            else
                EXPECT_EQ(Placeholders(message.Translation), Placeholders(message.Text))
                    << text << " and its translation use different %n places";
        }
        EXPECT_TRUE(untranslated.empty())
            << catalogue.File << " has no finished translation of:" << untranslated << howTo;
        EXPECT_TRUE(gone.empty()) << catalogue.File
                                  << " translates texts the code no longer has:" << gone << howTo;
    }
}

} // namespace
} // namespace bildorax::test
