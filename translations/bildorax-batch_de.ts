<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BatchText</name>
    <message>
        <source>Try &apos;bildorax-batch --help&apos; for more.</source>
        <translation>Mehr mit &apos;bildorax-batch --help&apos;.</translation>
    </message>
    <message>
        <source>invalid value &apos;%1&apos; for %2 (%3)</source>
        <translation>ungültiger Wert &apos;%1&apos; für %2 (%3)</translation>
    </message>
    <message>
        <source>W or WxH, percent above 0</source>
        <translation>B oder BxH, Prozent über 0</translation>
    </message>
    <message>
        <source>keep, append or number</source>
        <translation>keep, append oder number</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; takes no value</source>
        <translation>Option &apos;%1&apos; nimmt keinen Wert</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>Option &apos;%1&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>TARGET_DIR &apos;%1&apos; is not an existing directory</source>
        <translation>ZIELORDNER &apos;%1&apos; ist kein vorhandener Ordner</translation>
    </message>
    <message>
        <source>TARGET_DIR &apos;%1&apos; cannot be written</source>
        <translation>In ZIELORDNER &apos;%1&apos; kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Creating the image files was cancelled!</source>
        <translation>Erstellen der Bilddateien abgebrochen!</translation>
    </message>
    <message>
        <source>%1 of %2 image files could not be created!</source>
        <translation>Beim erstellen der Bilddateien konnten %1 von %2 Bilddatein nicht erstellt werden!</translation>
    </message>
    <message>
        <source>The new image files were created successfully</source>
        <translation>Erstellen der neuen Bilddateien erfolgreich</translation>
    </message>
    <message>
        <source>%1 image files found.</source>
        <translation>Es wurden insgesamt %1 Bilddateien gefunden.</translation>
    </message>
    <message>
        <source>The images that failed are listed in %1</source>
        <translation>Die nicht umgewandelten Bilder stehen in %1</translation>
    </message>
    <message>
        <source>- (failed)</source>
        <translation>- (fehlgeschlagen)</translation>
    </message>
    <message>
        <source>WxH, pixels above 0 within the image size limit</source>
        <translation>BxH, Pixel über 0 innerhalb der Bildgrößengrenze</translation>
    </message>
    <message>
        <source>N, pixels above 0 within the image size limit</source>
        <translation>N, Pixel über 0 innerhalb der Bildgrößengrenze</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be combined</source>
        <translation>%1 und %2 schließen einander aus</translation>
    </message>
    <message>
        <source>K/N with 1 &lt;= K &lt;= N</source>
        <translation>K/N mit 1 &lt;= K &lt;= N</translation>
    </message>
    <message>
        <source>-0/--null needs --files-from</source>
        <translation>-0/--null braucht --files-from</translation>
    </message>
    <message>
        <source>--files-from replaces the search: --type and --no-subfolders do not apply</source>
        <translation>--files-from ersetzt die Suche: --type und --no-subfolders gelten nicht</translation>
    </message>
    <message>
        <source>--report reports a conversion, not a --dry-run</source>
        <translation>--report berichtet über eine Umwandlung, nicht über einen --dry-run</translation>
    </message>
    <message>
        <source>cannot write the report %1: %2</source>
        <translation>der Bericht %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 images skipped: their outputs were up to date.</source>
        <translation>%1 Bilder übersprungen: ihre Zieldateien waren aktuell.</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>cannot read the list %1: %2</source>
        <translation>die Liste %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 found  Folder: </source>
        <translation>%1 gefunden  Verzeichnis: </translation>
    </message>
    <message>
        <source> (skipped)</source>
        <translation> (übersprungen)</translation>
    </message>
    <message>
        <source>all, bmp, jpeg, png, tiff, tga, heif, avif, webp, raw, gif or jxl</source>
        <translation>all, bmp, jpeg, png, tiff, tga, heif, avif, webp, raw, gif oder jxl</translation>
    </message>
    <message>
        <source>keep, bmp, jpeg, png, webp, avif or jxl</source>
        <translation>keep, bmp, jpeg, png, webp, avif oder jxl</translation>
    </message>
    <message>
        <source>a name part without &apos;/&apos;</source>
        <translation>ein Namensteil ohne &apos;/&apos;</translation>
    </message>
    <message>
        <source>normal or max</source>
        <translation>normal oder max</translation>
    </message>
    <message>
        <source>the images that failed could not all be listed in %1: %2</source>
        <translation>die nicht umgewandelten Bilder konnten nicht alle in %1 aufgeführt werden: %2</translation>
    </message>
    <message>
        <source>Choosing the images:</source>
        <translation>Auswahl der Bilder:</translation>
    </message>
    <message>
        <source>Format and quality:</source>
        <translation>Format und Qualität:</translation>
    </message>
    <message>
        <source>What the outputs keep of their sources:</source>
        <translation>Was die Zieldateien von ihren Quellen behalten:</translation>
    </message>
    <message>
        <source>Names and folders of the outputs:</source>
        <translation>Namen und Ordner der Zieldateien:</translation>
    </message>
    <message>
        <source>The run:</source>
        <translation>Der Lauf:</translation>
    </message>
    <message>
        <source>Information:</source>
        <translation>Auskunft:</translation>
    </message>
    <message>
        <source>Exit status: 0 all images written or skipped, 1 some failed, 2 bad usage,
130 interrupted. Ctrl-C stops after the images in work, within a second; no
partial file is left behind.
</source>
        <translation>Rückgabewert: 0 alle Bilder geschrieben oder übersprungen, 1 einige
gescheitert, 2 falscher Aufruf, 130 unterbrochen.
Strg-C hält nach den Bildern in Arbeit an, binnen einer Sekunde; keine halbe
Datei bleibt zurück.
</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>names in the list end with a NUL byte, as find -print0 writes them</source>
        <translation>die Namen der Liste enden mit einem NUL-Byte, wie find -print0 sie schreibt</translation>
    </message>
    <message>
        <source>output format (default keep: each image in its own format; TIFF, TGA, HEIF and GIF fail)</source>
        <translation>Zielformat (Vorgabe keep: jedes Bild in seinem eigenen Format; TIFF, TGA, HEIF und GIF scheitern)</translation>
    </message>
    <message>
        <source>JPEG, WebP, AVIF and JPEG XL level, 0 strongest compression, 10 best quality (default 7)</source>
        <translation>Stufe für JPEG, WebP, AVIF und JPEG XL, 0 stärkste Komprimierung, 10 beste Qualität (Vorgabe 7)</translation>
    </message>
    <message>
        <source>PNG compression: max makes files about 5 % smaller in 3 to 4 times the time (default normal)</source>
        <translation>PNG-Komprimierung: max macht Dateien etwa 5 % kleiner in 3- bis 4-facher Zeit (Vorgabe normal)</translation>
    </message>
    <message>
        <source>keep photos&apos; pixels as stored instead of turning them upright by their orientation tag (EXIF, TIFF)</source>
        <translation>die Pixel von Fotos wie gespeichert lassen, statt sie nach ihrer Ausrichtung (EXIF, TIFF) aufzurichten</translation>
    </message>
    <message>
        <source>WxH</source>
        <translation>BxH</translation>
    </message>
    <message>
        <source>exactly W x H pixels, whatever the proportions: --size 640x480</source>
        <translation>genau B x H Pixel, gleich welche Proportionen: --size 640x480</translation>
    </message>
    <message>
        <source>W[xH]</source>
        <translation>B[xH]</translation>
    </message>
    <message>
        <source>each side by its own percentage (one value: both sides): --percent 50</source>
        <translation>jede Seite um ihren eigenen Prozentsatz (ein Wert: beide Seiten): --percent 50</translation>
    </message>
    <message>
        <source>the largest size in the picture&apos;s proportions within W x H, so a portrait photo fits as a portrait: --fit 1920x1080</source>
        <translation>die größte Größe in den Proportionen des Bildes innerhalb von B x H, ein Hochformat bleibt Hochformat: --fit 1920x1080</translation>
    </message>
    <message>
        <source>the longer side N pixels, the other in proportion: --long-edge 1600</source>
        <translation>die längere Seite N Pixel, die andere im Verhältnis: --long-edge 1600</translation>
    </message>
    <message>
        <source>the shorter side N pixels, the other in proportion: --short-edge 720</source>
        <translation>die kürzere Seite N Pixel, die andere im Verhältnis: --short-edge 720</translation>
    </message>
    <message>
        <source>with any of them: an image that would grow in either direction keeps its size and its pixels: --fit 1920x1080 --shrink-only</source>
        <translation>mit einer davon: ein Bild, das in einer Richtung größer würde, behält seine Größe und seine Pixel: --fit 1920x1080 --shrink-only</translation>
    </message>
    <message>
        <source>with any of them: decode a JPEG file directly at 1/2, 1/4 or 1/8 of its size where the resize goes at least that far: several times faster, the pixels differ slightly (default off)</source>
        <translation>mit einer davon: eine JPEG-Datei gleich in 1/2, 1/4 oder 1/8 ihrer Größe dekodieren, wo die Verkleinerung mindestens so weit geht: um ein Mehrfaches schneller, die Pixel weichen leicht ab (Vorgabe aus)</translation>
    </message>
    <message>
        <source>output names: the source&apos;s name; prefix + name + suffix; prefix + list number + suffix (default append)</source>
        <translation>Zielnamen: der Name der Quelle; Präfix + Name + Suffix; Präfix + Listennummer + Suffix (Vorgabe append)</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>text before the name or number (default empty); no &quot;/&quot;</source>
        <translation>Text vor dem Namen oder der Nummer (Vorgabe leer); kein &quot;/&quot;</translation>
    </message>
    <message>
        <source>text after the name or number (default &quot;(New)&quot;); no &quot;/&quot;</source>
        <translation>Text nach dem Namen oder der Nummer (Vorgabe &quot;(New)&quot;); kein &quot;/&quot;</translation>
    </message>
    <message>
        <source>skip an image whose output exists and is not older than its source, so a run that was stopped finishes when run again</source>
        <translation>ein Bild überspringen, dessen Zieldatei existiert und nicht älter als die Quelle ist, sodass ein abgebrochener Lauf beim nächsten Mal fertig wird</translation>
    </message>
    <message>
        <source>let outputs replace source images of the run (each only after it was converted itself); without it such an image fails</source>
        <translation>Zieldateien dürfen Quellbilder des Laufs ersetzen (jedes erst, nachdem es selbst umgewandelt ist); ohne dies scheitert ein solches Bild</translation>
    </message>
    <message>
        <source>images converted at once (default: the number of cores); the result is the same</source>
        <translation>gleichzeitig umgewandelte Bilder (Vorgabe: die Zahl der Kerne); das Ergebnis ist dasselbe</translation>
    </message>
    <message>
        <source>convert only part K of N (1 &lt;= K &lt;= N); the N parts together write what one run writes, byte for byte; the error log and the report are named for the part (*.K-of-N.txt)</source>
        <translation>nur Teil K von N umwandeln (1 &lt;= K &lt;= N); alle N Teile schreiben Byte für Byte, was ein Lauf schreibt; Fehlerliste und Bericht mit dem Teil im Namen (*.K-of-N.txt)</translation>
    </message>
    <message>
        <source>one JSON object per image and a summary line, written to FILE (&quot;-&quot;: standard output)</source>
        <translation>ein JSON-Objekt je Bild und eine Zusammenfassung nach DATEI schreiben (&quot;-&quot;: Standardausgabe)</translation>
    </message>
    <message>
        <source>print &quot;SOURCE -&gt; OUTPUT&quot; per image and convert nothing (&quot;SOURCE -&gt; -&quot; for an image that would not be written, with the reason when the plan already refuses it)</source>
        <translation>&quot;QUELLE -&gt; ZIEL&quot; je Bild ausgeben, nichts umwandeln (&quot;QUELLE -&gt; -&quot; für ein Bild, das nicht geschrieben würde, mit dem Grund, wenn der Plan es schon ablehnt)</translation>
    </message>
    <message>
        <source>nothing printed when every image is written; no progress display and no reasons, and the summary of failures goes to standard error</source>
        <translation>nichts ausgeben, wenn jedes Bild geschrieben ist; keine Fortschrittsanzeige, keine Gründe, die Zusammenfassung der Fehler auf die Standardfehlerausgabe</translation>
    </message>
    <message>
        <source>show this help</source>
        <translation>diese Hilfe zeigen</translation>
    </message>
    <message>
        <source>show the program&apos;s name and version</source>
        <translation>Namen und Version des Programms zeigen</translation>
    </message>
    <message>
        <source>User Commands</source>
        <translation>Benutzerbefehle</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>convert, resize and rename many images from the command line</source>
        <translation>viele Bilder auf der Befehlszeile umwandeln, in der Größe ändern und umbenennen</translation>
    </message>
    <message>
        <source>Synopsis</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Exit status</source>
        <translation>Rückgabewert</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Help and messages are German under a German locale and English under every other one, chosen from LANGUAGE, LC_ALL, LC_MESSAGES and LANG as for other programs (for example LANGUAGE=de bildorax-batch --help).</source>
        <translation>Hilfe und Meldungen sind unter einer deutschen Locale deutsch und unter jeder anderen englisch, gewählt aus LANGUAGE, LC_ALL, LC_MESSAGES und LANG wie bei anderen Programmen (zum Beispiel LANGUAGE=de bildorax-batch --help).</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>searches ~/Fotos and its subfolders and writes every image found, halved, as JPEG into the existing folder ~/Fotos-klein, named with the suffix &quot;(New)&quot;.</source>
        <translation>durchsucht ~/Fotos und seine Unterordner und schreibt jedes gefundene Bild, halbiert, als JPEG in den vorhandenen Ordner ~/Fotos-klein, benannt mit dem Suffix &quot;(New)&quot;.</translation>
    </message>
    <message>
        <source>lists which file each image would be written to, without converting anything.</source>
        <translation>listet auf, in welche Datei jedes Bild geschrieben würde, ohne etwas umzuwandeln.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>in the current folder lists the images that could not be converted.</source>
        <translation>im aktuellen Ordner listet die Bilder auf, die nicht umgewandelt werden konnten.</translation>
    </message>
    <message>
        <source>See also</source>
        <translation>Siehe auch</translation>
    </message>
    <message>
        <source>the same converter as a desktop program.</source>
        <translation>derselbe Umwandler als Desktop-Programm.</translation>
    </message>
    <message>
        <source>--skip-existing cannot tell which photo a numbered output came from: use --naming keep or append</source>
        <translation>--skip-existing kann nicht erkennen, von welchem Foto eine nummerierte Ausgabe stammt: --naming keep oder append verwenden</translation>
    </message>
    <message>
        <source>cannot write the report to standard output: %1</source>
        <translation>der Bericht kann nicht auf die Standardausgabe geschrieben werden: %1</translation>
    </message>
    <message>
        <source>--report %1 would destroy a file of the run: %2</source>
        <translation>--report %1 würde eine Datei des Laufs zerstören: %2</translation>
    </message>
    <message>
        <source>--gravity places the picture of --fill or --pad</source>
        <translation>--gravity setzt das Bild von --fill oder --pad</translation>
    </message>
    <message>
        <source>Resizing (default none; at most one of --size, --percent, --fit, --long-edge, --short-edge, --fill and --pad):</source>
        <translation>Größe ändern (Vorgabe keine; höchstens eine von --size, --percent, --fit, --long-edge, --short-edge, --fill und --pad):</translation>
    </message>
    <message>
        <source>Shape and colour (each picture upright first; the same for every format):</source>
        <translation>Form und Farbe (jedes Bild zuerst aufgerichtet; gleich für jedes Format):</translation>
    </message>
    <message>
        <source>WxH+X+Y</source>
        <translation>BxH+X+Y</translation>
    </message>
    <message>
        <source>cut the W x H box whose top left corner is X, Y of the picture before any resize (a box reaching beyond the picture is cut to it; --fast-shrink then does not apply): --crop 1200x800+100+50</source>
        <translation>vor jeder Größenänderung den Ausschnitt B x H mit der linken oberen Ecke bei X, Y schneiden (was über das Bild hinausreicht, fällt weg; --fast-shrink gilt dann nicht): --crop 1200x800+100+50</translation>
    </message>
    <message>
        <source>scale to cover W x H and cut what reaches beyond: exactly W x H, for square thumbnails: --fill 256x256</source>
        <translation>so skalieren, dass B x H bedeckt ist, und Überstehendes abschneiden: genau B x H, für quadratische Vorschaubilder: --fill 256x256</translation>
    </message>
    <message>
        <source>fit inside W x H and fill the rest with the background colour, exactly W x H; with --shrink-only a smaller picture keeps its size: --pad 1080x1080</source>
        <translation>in B x H einpassen und den Rest mit der Hintergrundfarbe füllen, genau B x H; mit --shrink-only behält ein kleineres Bild seine Größe: --pad 1080x1080</translation>
    </message>
    <message>
        <source>COLOUR</source>
        <translation>FARBE</translation>
    </message>
    <message>
        <source>lay transparent pixels (PNG, TIFF, TGA, WebP, HEIF/AVIF) onto COLOUR instead of dropping their transparency, and pad with it (white without it): white, black, grey, red, green, blue, yellow, cyan, magenta, #rrggbb or #rgb: --background white</source>
        <translation>durchsichtige Pixel (PNG, TIFF, TGA, WebP, HEIF/AVIF) auf FARBE legen, statt die Durchsichtigkeit zu verwerfen, auch zum Auffüllen (sonst weiß): white, black, grey, red, green, blue, yellow, cyan, magenta, #rrggbb oder #rgb: --background white</translation>
    </message>
    <message>
        <source>WxH+X+Y, a size within the image size limit</source>
        <translation>BxH+X+Y, eine Größe innerhalb der Bildgrößengrenze</translation>
    </message>
    <message>
        <source>centre, north, south, east, west, northeast, northwest, southeast or southwest</source>
        <translation>centre, north, south, east, west, northeast, northwest, southeast oder southwest</translation>
    </message>
    <message>
        <source>#rrggbb, #rgb, white, black, grey, red, green, blue, yellow, cyan or magenta</source>
        <translation>#rrggbb, #rgb, white, black, grey, red, green, blue, yellow, cyan oder magenta</translation>
    </message>
    <message>
        <source>PLACE</source>
        <translation>ORT</translation>
    </message>
    <message>
        <source>with --fill the part that is kept, with --pad where the picture sits: centre (default), north, south, east, west, northeast, northwest, southeast or southwest</source>
        <translation>bei --fill der Teil, der bleibt, bei --pad der Platz des Bildes: centre (Vorgabe), north, south, east, west, northeast, northwest, southeast oder southwest</translation>
    </message>
    <message>
        <source>SOURCE and TARGET_DIR are needed</source>
        <translation>QUELLE und ZIELORDNER werden gebraucht</translation>
    </message>
    <message>
        <source>a SOURCE or TARGET_DIR argument is empty</source>
        <translation>ein Argument QUELLE oder ZIELORDNER ist leer</translation>
    </message>
    <message>
        <source>SOURCE &apos;%1&apos; does not exist</source>
        <translation>QUELLE &apos;%1&apos; gibt es nicht</translation>
    </message>
    <message>
        <source>SOURCE &apos;%1&apos; is neither a file nor a folder</source>
        <translation>QUELLE &apos;%1&apos; ist weder eine Datei noch ein Ordner</translation>
    </message>
    <message>
        <source>SOURCE &apos;%1&apos; cannot be read</source>
        <translation>QUELLE &apos;%1&apos; kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Usage: bildorax-batch [options] SOURCE... TARGET_DIR

Converts every image of the SOURCE files and folders into TARGET_DIR: a folder
is searched for images, a file is taken as named, whatever its extension; &quot;-&quot;
as the only SOURCE reads one image from standard input, &quot;-&quot; as TARGET_DIR
writes the one output to standard output (--format then needed).
Images that cannot be converted are listed in Bildorax_Error.txt in the
current directory, and why goes to standard error. There and in everything
printed, control characters of file names are shown as \xHH (a line break as
\x0A) and a backslash as \\.

Reads BMP, JPEG, PNG, TIFF, TGA, HEIF/HEIC, AVIF, WebP, GIF and JPEG XL (the
first frame of an animation or sequence; transparency is dropped); writes BMP,
JPEG, PNG, WebP, AVIF and JPEG XL.
</source>
        <translation>Aufruf: bildorax-batch [Optionen] QUELLE... ZIELORDNER

Wandelt jedes Bild der QUELLE-Dateien und -Ordner nach ZIELORDNER um: ein
Ordner wird nach Bildern durchsucht, eine Datei wird wie genannt genommen,
gleich welche Endung sie hat; &quot;-&quot; als einzige QUELLE liest ein Bild von der
Standardeingabe, &quot;-&quot; als ZIELORDNER schreibt die eine Zieldatei in die
Standardausgabe (dann ist --format nötig). Bilder, die nicht umgewandelt werden
können, stehen in Bildorax_Error.txt im aktuellen Ordner, und warum, steht in
der Standardfehlerausgabe. Dort und in allem Ausgegebenen erscheinen
Steuerzeichen in Dateinamen als \xHH (ein Zeilenumbruch als \x0A) und ein
Backslash als \\.

Liest BMP, JPEG, PNG, TIFF, TGA, HEIF/HEIC, AVIF, WebP, GIF und JPEG XL (das
erste Bild einer Animation oder Folge; Transparenz entfällt); schreibt BMP,
JPEG, PNG, WebP, AVIF und JPEG XL.
</translation>
    </message>
    <message>
        <source>%1:%2: &apos;%3&apos; leads outside &apos;%4&apos;</source>
        <translation>%1:%2: &apos;%3&apos; führt aus &apos;%4&apos; hinaus</translation>
    </message>
    <message>
        <source>search only each SOURCE folder itself, not the folders below it</source>
        <translation>nur jeden QUELLE-Ordner selbst durchsuchen, nicht die Ordner darunter</translation>
    </message>
    <message>
        <source>convert the files listed in FILE (&quot;-&quot;: standard input), one per line, in that order, instead of searching; names are relative to the first SOURCE folder (without one, to the current folder) or absolute</source>
        <translation>die in DATEI aufgeführten Dateien umwandeln (&quot;-&quot;: Standardeingabe), eine je Zeile, in dieser Reihenfolge, statt zu suchen; Namen relativ zum ersten QUELLE-Ordner (ohne einen zum aktuellen Ordner) oder absolut</translation>
    </message>
    <message>
        <source>write each image into the folder below TARGET_DIR that its source has below its SOURCE folder, made as needed; files given by name go to TARGET_DIR itself</source>
        <translation>jedes Bild in den Ordner unter ZIELORDNER schreiben, den seine Quelle unter ihrem QUELLE-Ordner hat, bei Bedarf angelegt; mit Namen genannte Dateien kommen in ZIELORDNER selbst</translation>
    </message>
    <message>
        <source>Error log of Tarveks Bildorax, made on %yyyy-%mm-%dd at %hh:%ii:%ss.</source>
        <translation>Fehlerprotokoll des Tarveks Bildorax vom %dd.%mm.%yyyy erstellt um %hh:%ii:%ss Uhr.</translation>
    </message>
    <message>
        <source>The following image files could not be converted:</source>
        <translation>Folgende Bilddateien konnten nicht umgewandelt werden:</translation>
    </message>
    <message>
        <source>%1 of %2 image file could not be created!</source>
        <translation>Beim erstellen der Bilddateien konnte %1 von %2 Bilddatei nicht erstellt werden!</translation>
    </message>
    <message>
        <source>No image file was created: every output was up to date.</source>
        <translation>Keine Bilddatei wurde erstellt: jede Zieldatei war aktuell.</translation>
    </message>
    <message>
        <source>%1 image file found.</source>
        <translation>Es wurde insgesamt %1 Bilddatei gefunden.</translation>
    </message>
    <message>
        <source>%1 image skipped: its output was up to date.</source>
        <translation>%1 Bild übersprungen: seine Zieldatei war aktuell.</translation>
    </message>
    <message>
        <source>JPEG, WebP and AVIF settings (without them, as always):</source>
        <translation>Einstellungen für JPEG, WebP und AVIF (ohne sie wie immer):</translation>
    </message>
    <message>
        <source>420, 422 or 444</source>
        <translation>420, 422 oder 444</translation>
    </message>
    <message>
        <source>JPEG, WebP, AVIF and JPEG XL quality, 1 smallest files, 100 best quality; --level N is quality 10 x N (default 70)</source>
        <translation>Qualität für JPEG, WebP, AVIF und JPEG XL, 1 kleinste Dateien, 100 beste Qualität; --level N ist Qualität 10 x N (Vorgabe 70)</translation>
    </message>
    <message>
        <source>write JPEG progressive: shown coarse at first while loading</source>
        <translation>JPEG progressiv schreiben: beim Laden zuerst grob gezeigt</translation>
    </message>
    <message>
        <source>JPEG with Huffman tables made for each image: smaller files, the same pixels</source>
        <translation>JPEG mit für jedes Bild gemachten Huffman-Tabellen: kleinere Dateien, dieselben Pixel</translation>
    </message>
    <message>
        <source>JPEG colour resolution: 420 half in both directions (default), 422 half across, 444 full</source>
        <translation>Farbauflösung von JPEG: 420 halb in beiden Richtungen (Vorgabe), 422 halb in der Breite, 444 voll</translation>
    </message>
    <message>
        <source>FILE|none</source>
        <translation>DATEI|none</translation>
    </message>
    <message>
        <source>list the images that failed in FILE instead of Bildorax_Error.txt in the current folder; none: in no file (they are still counted, said on standard error and in the report)</source>
        <translation>die nicht umgewandelten Bilder in DATEI aufführen statt in Bildorax_Error.txt im aktuellen Ordner; none: in keiner Datei (sie werden trotzdem gezählt, in der Standardfehlerausgabe und im Bericht genannt)</translation>
    </message>
    <message>
        <source>not an image file</source>
        <translation>kein Bild</translation>
    </message>
    <message>
        <source>needs more memory than one image may take</source>
        <translation>braucht mehr Speicher, als ein Bild nehmen darf</translation>
    </message>
    <message>
        <source>larger than the pixel limit</source>
        <translation>größer als die Pixelgrenze</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>icon and cursor files are not read</source>
        <translation>Symbol- und Zeigerdateien werden nicht gelesen</translation>
    </message>
    <message>
        <source>an existing file there is protected or not a file</source>
        <translation>eine vorhandene Datei dort ist geschützt oder keine Datei</translation>
    </message>
    <message>
        <source>it is a symbolic link, which is not followed</source>
        <translation>es ist ein symbolischer Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>no writer for its format, which is to be kept</source>
        <translation>kein Schreiber für sein Format, das beibehalten werden soll</translation>
    </message>
    <message>
        <source>an earlier image of this run has written its output file</source>
        <translation>ein früheres Bild dieses Laufs hat seine Zieldatei geschrieben</translation>
    </message>
    <message>
        <source>its output would replace a source image (--overwrite-sources allows it)</source>
        <translation>seine Zieldatei würde ein Quellbild ersetzen (--overwrite-sources erlaubt es)</translation>
    </message>
    <message>
        <source>its output would replace a source image that cannot be converted before it</source>
        <translation>seine Zieldatei würde ein Quellbild ersetzen, das nicht vor ihm umgewandelt werden kann</translation>
    </message>
    <message>
        <source>its output name is too long for the target folder</source>
        <translation>sein Zielname ist zu lang für den Zielordner</translation>
    </message>
    <message>
        <source>cannot read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>cannot write: %1</source>
        <translation>kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>cannot make folder %1</source>
        <translation>kann den Ordner %1 nicht anlegen</translation>
    </message>
    <message>
        <source>cannot resize to %1</source>
        <translation>kann die Größe nicht auf %1 ändern</translation>
    </message>
    <message>
        <source>What the run records:</source>
        <translation>Was der Lauf festhält:</translation>
    </message>
    <message>
        <source>&apos;-&apos; (standard input) must be the only SOURCE</source>
        <translation>&apos;-&apos; (Standardeingabe) muss die einzige QUELLE sein</translation>
    </message>
    <message>
        <source>--files-from - and SOURCE - cannot both read standard input</source>
        <translation>--files-from - und QUELLE - können nicht beide die Standardeingabe lesen</translation>
    </message>
    <message>
        <source>TARGET_DIR - (standard output) needs --format</source>
        <translation>ZIELORDNER - (Standardausgabe) braucht --format</translation>
    </message>
    <message>
        <source>--report - and TARGET_DIR - cannot both write standard output</source>
        <translation>--report - und ZIELORDNER - können nicht beide in die Standardausgabe schreiben</translation>
    </message>
    <message>
        <source>TARGET_DIR - (standard output) takes one image, not --files-from or --dry-run</source>
        <translation>ZIELORDNER - (Standardausgabe) nimmt ein Bild, nicht --files-from oder --dry-run</translation>
    </message>
    <message>
        <source>TARGET_DIR - (standard output) takes one image: give one file or - as SOURCE</source>
        <translation>ZIELORDNER - (Standardausgabe) nimmt ein Bild: eine Datei oder - als QUELLE angeben</translation>
    </message>
    <message>
        <source>each output gets its source&apos;s modification time</source>
        <translation>jede Zieldatei bekommt die Änderungszeit ihrer Quelle</translation>
    </message>
    <message>
        <source>cannot make a temporary folder: %1</source>
        <translation>kann keinen temporären Ordner anlegen: %1</translation>
    </message>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>kann die Standardeingabe nicht lesen: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>kann nicht in die Standardausgabe schreiben: %1</translation>
    </message>
    <message>
        <source>cannot keep the source&apos;s date: %1</source>
        <translation>kann das Datum der Quelle nicht übernehmen: %1</translation>
    </message>
    <message>
        <source>a size such as 2G, 1500M or 800000K, at least 1M</source>
        <translation>eine Größe wie 2G, 1500M oder 800000K, mindestens 1M</translation>
    </message>
    <message>
        <source>SIZE</source>
        <translation>GRÖSSE</translation>
    </message>
    <message>
        <source>the most one image may take while it is read, resized and written, such as 2G or 1500M (default 1.5G: enough for a 200-megapixel photo); larger pictures fail by name</source>
        <translation>das Höchste, was ein Bild beim Lesen, Skalieren und Schreiben belegen darf, etwa 2G oder 1500M (Vorgabe 1.5G: genug für ein Foto mit 200 Megapixeln); größere Bilder scheitern mit Namen</translation>
    </message>
    <message>
        <source>%1 needs --watermark</source>
        <translation>%1 braucht --watermark</translation>
    </message>
    <message>
        <source>--watermark: &apos;%1&apos; cannot be read: %2</source>
        <translation>--watermark: &apos;%1&apos; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Sharpness (with any resize):</source>
        <translation>Schärfe (mit jeder Größenänderung):</translation>
    </message>
    <message>
        <source>Watermark (laid over every output after the resize):</source>
        <translation>Wasserzeichen (nach der Größenänderung über jede Ausgabe gelegt):</translation>
    </message>
    <message>
        <source>area averages exactly what each new pixel covers (default); lanczos3 keeps shrunk photos crisper, and --fast-shrink then decodes no smaller than twice the new size</source>
        <translation>area mittelt genau, was jedes neue Pixel bedeckt (Vorgabe); lanczos3 hält verkleinerte Fotos schärfer, und --fast-shrink dekodiert dann nicht kleiner als die doppelte neue Größe</translation>
    </message>
    <message>
        <source>lay the image in FILE (any format read, its transparency kept) over every output: --watermark logo.png</source>
        <translation>das Bild in DATEI (jedes gelesene Format, seine Durchsichtigkeit bleibt) über jede Ausgabe legen: --watermark logo.png</translation>
    </message>
    <message>
        <source>where it goes, as for --gravity (default southeast)</source>
        <translation>wohin es kommt, wie bei --gravity (Vorgabe southeast)</translation>
    </message>
    <message>
        <source>PERCENT</source>
        <translation>PROZENT</translation>
    </message>
    <message>
        <source>its width in percent of the output&apos;s (default 15)</source>
        <translation>seine Breite in Prozent der Breite der Ausgabe (Vorgabe 15)</translation>
    </message>
    <message>
        <source>how much of it covers what lies under it (default 100)</source>
        <translation>wie viel es von dem verdeckt, was darunter liegt (Vorgabe 100)</translation>
    </message>
    <message>
        <source>PIXELS</source>
        <translation>PIXEL</translation>
    </message>
    <message>
        <source>its distance from the edges it keeps to (default 0)</source>
        <translation>sein Abstand zu den Rändern, an die es sich hält (Vorgabe 0)</translation>
    </message>
    <message>
        <source>area or lanczos3</source>
        <translation>area oder lanczos3</translation>
    </message>
    <message>
        <source>a number above 0, at most 10</source>
        <translation>eine Zahl über 0, höchstens 10</translation>
    </message>
    <message>
        <source>an image file</source>
        <translation>eine Bilddatei</translation>
    </message>
    <message>
        <source>full, preview or auto</source>
        <translation>full, preview oder auto</translation>
    </message>
    <message>
        <source>files searched for (default all); heif also finds .heic and .hif files, raw the camera RAW files (.dng, .cr2, .cr3, .nef, .arw, .raf, .orf, .rw2 and others)</source>
        <translation>gesuchte Dateien (Vorgabe all); heif findet auch .heic- und .hif-Dateien, raw die Kamera-RAW-Dateien (.dng, .cr2, .cr3, .nef, .arw, .raf, .orf, .rw2 und weitere)</translation>
    </message>
    <message>
        <source>camera RAW files: full demosaics the sensor data (camera white balance, sRGB, turned upright), preview takes the largest JPEG preview the camera embedded (faster, often smaller), auto (default) the preview when it is at least as large as the output, else full; a file without a preview gives full</source>
        <translation>Kamera-RAW-Dateien: full entwickelt die Sensordaten (Weißabgleich der Kamera, sRGB, aufrecht gedreht), preview nimmt die größte von der Kamera eingebettete JPEG-Vorschau (schneller, oft kleiner), auto (Vorgabe) die Vorschau, wenn sie mindestens so groß wie die Ausgabe ist, sonst full; eine Datei ohne Vorschau ergibt full</translation>
    </message>
    <message>
        <source>the GIF file&apos;s first picture is cut off or damaged</source>
        <translation>das erste Bild der GIF-Datei ist abgeschnitten oder beschädigt</translation>
    </message>
    <message>
        <source>the JPEG XL file is cut off or damaged</source>
        <translation>die JPEG-XL-Datei ist abgeschnitten oder beschädigt</translation>
    </message>
    <message>
        <source>the lossless WebP file is cut off</source>
        <translation>die verlustfreie WebP-Datei ist abgeschnitten</translation>
    </message>
    <message>
        <source>this build cannot decode the HEIF image&apos;s codec: %1</source>
        <translation>dieser Build kann den Codec des HEIF-Bildes nicht decodieren: %1</translation>
    </message>
    <message>
        <source>--watch watches SOURCE_DIR: --files-from and --dry-run do not apply</source>
        <translation>--watch beobachtet SOURCE_DIR: --files-from und --dry-run gelten dabei nicht</translation>
    </message>
    <message>
        <source>--watch cannot number the images: use --naming keep or append</source>
        <translation>--watch kann die Bilder nicht nummerieren: --naming keep oder append verwenden</translation>
    </message>
    <message>
        <source>cannot watch %1: %2</source>
        <translation>%1 kann nicht beobachtet werden: %2</translation>
    </message>
    <message>
        <source>Watching %1 for new images until Ctrl-C or SIGTERM.</source>
        <translation>%1 wird auf neue Bilder beobachtet, bis Strg-C oder SIGTERM kommt.</translation>
    </message>
    <message>
        <source>then go on converting each image that arrives below SOURCE_DIR once complete, until Ctrl-C or SIGTERM</source>
        <translation>danach jedes Bild umwandeln, das unter SOURCE_DIR ankommt, sobald es vollständig ist, bis Strg-C oder SIGTERM</translation>
    </message>
    <message>
        <source>--watch watches one SOURCE, a folder</source>
        <translation>--watch beobachtet eine SOURCE, einen Ordner</translation>
    </message>
    <message>
        <source>NAME|FILE</source>
        <translation>NAME|DATEI</translation>
    </message>
    <message>
        <source>make every output of the recipe (a TOML file, by name from ~/.config/bildorax/recipes/ or the installed ones, or a path) in one pass, each into its folder below TARGET_DIR; options given here override the recipe&apos;s run-wide keys</source>
        <translation>jede Ausgabe des Rezepts (einer TOML-Datei, nach Namen aus ~/.config/bildorax/recipes/ oder den installierten, oder als Pfad angegeben) in einem Durchgang erzeugen, jede in ihren Ordner unterhalb von ZIELORDNER; hier angegebene Optionen gehen den für den ganzen Lauf geltenden Schlüsseln des Rezepts vor</translation>
    </message>
    <message>
        <source>list the recipes found by name: name, file and description, separated by tabs</source>
        <translation>die nach Namen gefundenen Rezepte auflisten: Name, Datei und Beschreibung, durch Tabulatoren getrennt</translation>
    </message>
    <message>
        <source>key &apos;%1&apos; is no option of bildorax-batch</source>
        <translation>Schlüssel &apos;%1&apos; ist keine Option von bildorax-batch</translation>
    </message>
    <message>
        <source>key &apos;%1&apos; applies to the whole run: give it before the first [[output]]</source>
        <translation>Schlüssel &apos;%1&apos; gilt für den ganzen Lauf: vor der ersten [[output]]-Tabelle angeben</translation>
    </message>
    <message>
        <source>key &apos;%1&apos; takes true or false</source>
        <translation>Schlüssel &apos;%1&apos; erwartet true oder false</translation>
    </message>
    <message>
        <source>key &apos;%1&apos; takes a text or a whole number</source>
        <translation>Schlüssel &apos;%1&apos; erwartet einen Text oder eine ganze Zahl</translation>
    </message>
    <message>
        <source>key &apos;folder&apos; takes a folder below TARGET_DIR, without &apos;..&apos;</source>
        <translation>Schlüssel &apos;folder&apos; erwartet einen Ordner unterhalb von ZIELORDNER, ohne &apos;..&apos;</translation>
    </message>
    <message>
        <source>key &apos;%1&apos; takes a text</source>
        <translation>Schlüssel &apos;%1&apos; erwartet einen Text</translation>
    </message>
    <message>
        <source>key &apos;output&apos; must be [[output]] tables</source>
        <translation>Schlüssel &apos;output&apos; muss aus [[output]]-Tabellen bestehen</translation>
    </message>
    <message>
        <source>the recipe has no [[output]] table</source>
        <translation>das Rezept hat keine [[output]]-Tabelle</translation>
    </message>
    <message>
        <source>--recipe: no recipe &apos;%1&apos; (looked in %2)</source>
        <translation>--recipe: kein Rezept &apos;%1&apos; (gesucht in %2)</translation>
    </message>
    <message>
        <source>key &apos;%1&apos;: %2</source>
        <translation>Schlüssel &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>cannot make folder %1: %2</source>
        <translation>Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot make folder %1: something else is in its place</source>
        <translation>Ordner %1 kann nicht angelegt werden: an seiner Stelle steht etwas anderes</translation>
    </message>
    <message>
        <source>Recipes (saved options, several outputs in one pass):</source>
        <translation>Rezepte (gespeicherte Optionen, mehrere Ausgaben in einem Durchgang):</translation>
    </message>
    <message>
        <source>write WebP, AVIF and JPEG XL lossless (the level then does not apply); a JPEG the run leaves unchanged (no resize, turn or colour change) becomes JPEG XL by lossless recompression, from which djxl rebuilds the JPEG file</source>
        <translation>WebP, AVIF und JPEG XL verlustfrei schreiben (die Stufe gilt dann nicht); ein JPEG, das der Lauf nicht verändert (keine Größenänderung, Drehung oder Farbumrechnung), wird verlustfrei zu JPEG XL umkomprimiert, aus dem djxl die JPEG-Datei wiederherstellt</translation>
    </message>
    <message>
        <source>WebP, AVIF and JPEG XL: 0 fastest, 9 smallest files (default: WebP 3, lossless WebP 0, AVIF 1, JPEG XL 4, lossless JPEG XL 2, a JPEG recompressed 4); WebP&apos;s method is (2 x N + 1) / 3, lossless WebP&apos;s level N, AVIF&apos;s speed 9 - N, JPEG XL&apos;s effort N (at least 1)</source>
        <translation>WebP, AVIF und JPEG XL: 0 am schnellsten, 9 kleinste Dateien (Vorgabe: WebP 3, verlustfreies WebP 0, AVIF 1, JPEG XL 4, verlustfreies JPEG XL 2, ein umkomprimiertes JPEG 4); die Methode von WebP ist (2 x N + 1) / 3, die Stufe von verlustfreiem WebP N, die Geschwindigkeit von AVIF 9 - N, der Aufwand von JPEG XL N (mindestens 1)</translation>
    </message>
    <message>
        <source>JPEG, PNG and JPEG XL files keep the photo&apos;s EXIF (camera, date, place), XMP and colour profile, JPEG files its IPTC too</source>
        <translation>JPEG-, PNG- und JPEG-XL-Dateien behalten EXIF (Kamera, Datum, Ort), XMP und Farbprofil des Fotos, JPEG-Dateien auch sein IPTC</translation>
    </message>
    <message>
        <source>%1 image skipped: its output would be larger than its source.</source>
        <translation>%1 Bild übersprungen: seine Ausgabe wäre größer als seine Quelle.</translation>
    </message>
    <message>
        <source>%1 images skipped: their outputs would be larger than their sources.</source>
        <translation>%1 Bilder übersprungen: ihre Ausgaben wären größer als ihre Quellen.</translation>
    </message>
    <message>
        <source>%1 images skipped: up to date, or larger than their sources.</source>
        <translation>%1 Bilder übersprungen: aktuell oder größer als ihre Quellen.</translation>
    </message>
    <message>
        <source>skip an image whose output would be larger than its source, saying why</source>
        <translation>ein Bild überspringen, dessen Ausgabe größer als seine Quelle wäre, mit dem Grund</translation>
    </message>
    <message>
        <source>a size such as 500K, 1.5M or 2G</source>
        <translation>eine Größe wie 500K, 1.5M oder 2G</translation>
    </message>
    <message>
        <source>cannot encode the picture</source>
        <translation>das Bild kann nicht kodiert werden</translation>
    </message>
    <message>
        <source>the crop lies outside the picture, which is %1</source>
        <translation>der Ausschnitt liegt außerhalb des Bildes, das %1 groß ist</translation>
    </message>
    <message>
        <source>cannot crop to %1</source>
        <translation>kann nicht auf %1 zugeschnitten werden</translation>
    </message>
    <message>
        <source>cannot frame to %1</source>
        <translation>kann nicht auf %1 gebracht werden</translation>
    </message>
    <message>
        <source>cannot sharpen: %1</source>
        <translation>kann nicht geschärft werden: %1</translation>
    </message>
    <message>
        <source>cannot read the watermark: %1</source>
        <translation>das Wasserzeichen kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>cannot scale the watermark to a width of %1</source>
        <translation>das Wasserzeichen kann nicht auf eine Breite von %1 skaliert werden</translation>
    </message>
    <message>
        <source>even the lowest quality is larger than --max-size: %1</source>
        <translation>auch die niedrigste Qualität ist größer als --max-size: %1</translation>
    </message>
    <message>
        <source>its file is larger than --max-size: %1</source>
        <translation>seine Datei ist größer als --max-size: %1</translation>
    </message>
    <message>
        <source>its output would be larger than its source: %1</source>
        <translation>seine Ausgabe wäre größer als seine Quelle: %1</translation>
    </message>
    <message>
        <source>--max-size needs a format with a quality: jpeg, or webp, avif or jxl without --lossless; or keep</source>
        <translation>--max-size braucht ein Format mit Qualität: jpeg, oder webp, avif oder jxl ohne --lossless; oder keep</translation>
    </message>
    <message>
        <source>cannot lay the watermark: %1</source>
        <translation>das Wasserzeichen kann nicht aufgelegt werden: %1</translation>
    </message>
    <message>
        <source>no output larger than SIZE (bytes, or with K, M or G in powers of 1024): JPEG, WebP, AVIF and JPEG XL get the highest quality that fits (up to --quality&apos;s or --level&apos;s when given), within 90 to 100 % of SIZE where a quality step allows, in about 3 encodes; an image that cannot fit fails: --max-size 500K</source>
        <translation>keine Ausgabe größer als GRÖSSE (Bytes, oder mit K, M oder G in Potenzen von 1024): JPEG, WebP, AVIF und JPEG XL bekommen die höchste Qualität, die hineinpasst (höchstens die von --quality oder --level, wenn angegeben), innerhalb von 90 bis 100 % von GRÖSSE, wo eine Qualitätsstufe es erlaubt, in etwa 3 Kodierungen; ein Bild, das nicht hineinpasst, schlägt fehl: --max-size 500K</translation>
    </message>
    <message>
        <source>--colors makes palette PNGs: it needs --format png or keep</source>
        <translation>--colors erzeugt Paletten-PNGs: es braucht --format png oder keep</translation>
    </message>
    <message>
        <source>File size and colours (without them, as always):</source>
        <translation>Dateigröße und Farben (ohne diese Optionen wie immer):</translation>
    </message>
    <message>
        <source>PNG outputs as 8-bit palette files of at most that many colours, chosen and dithered by libimagequant as pngquant does: often a quarter of the size</source>
        <translation>PNG-Ausgaben als 8-Bit-Palettendateien mit höchstens so vielen Farben, von libimagequant gewählt und gerastert, wie pngquant es tut: oft ein Viertel der Größe</translation>
    </message>
    <message>
        <source>a number of colours from 2 to 256</source>
        <translation>eine Anzahl Farben von 2 bis 256</translation>
    </message>
    <message>
        <source>cannot choose the colours of the palette</source>
        <translation>die Farben der Palette können nicht gewählt werden</translation>
    </message>
    <message>
        <source>--name gives the whole name: --naming, --prefix and --suffix do not apply</source>
        <translation>--name gibt den ganzen Namen: --naming, --prefix und --suffix gelten nicht</translation>
    </message>
    <message>
        <source>an earlier image has the same output %1</source>
        <translation>ein früheres Bild hat dieselbe Zieldatei %1</translation>
    </message>
    <message>
        <source>Names from a template (instead of --naming, --prefix and --suffix):</source>
        <translation>Namen nach einer Vorlage (statt --naming, --prefix und --suffix):</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not one of {name}, {ext}, {n}, {n:DIGITS}, {date}, {date:FORMAT}, {camera}, {width}, {height} and {dir}</source>
        <translation>&apos;%1&apos; ist keiner von {name}, {ext}, {n}, {n:DIGITS}, {date}, {date:FORMAT}, {camera}, {width}, {height} und {dir}</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has no closing &apos;}&apos;</source>
        <translation>&apos;%1&apos; hat keine schließende &apos;}&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: {n:DIGITS} takes 1 to 9 digits</source>
        <translation>&apos;%1&apos;: {n:DIGITS} nimmt 1 bis 9 Stellen</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: a date format makes no folders; write {date:%Y}/{date:%m}</source>
        <translation>&apos;%1&apos;: ein Datumsformat macht keine Ordner; schreiben Sie {date:%Y}/{date:%m}</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would lead outside TARGET_DIR</source>
        <translation>&apos;%1&apos; würde aus dem ZIELORDNER hinausführen</translation>
    </message>
    <message>
        <source>&apos;%1&apos; leaves the file name empty</source>
        <translation>&apos;%1&apos; lässt den Dateinamen leer</translation>
    </message>
    <message>
        <source>TEMPLATE</source>
        <translation>VORLAGE</translation>
    </message>
    <message>
        <source>each output&apos;s name from TEMPLATE, the extension added: {name} the source&apos;s name without its extension, {ext} its extension, {n} the list number, {n:4} that zero-padded to 4 digits, {date} when the photo was taken (EXIF, else the file&apos;s time) as %Y-%m-%d_%H%M%S, {date:FORMAT} in strftime&apos;s FORMAT, {camera} its EXIF make and model, {width} and {height} the output&apos;s size, {dir} the source&apos;s folder below its SOURCE; &quot;/&quot; makes folders: --name &apos;{date:%Y}/{date}_{n:4}&apos;</source>
        <translation>der Name jeder Zieldatei nach VORLAGE, die Endung angehängt: {name} der Name der Quelle ohne Endung, {ext} ihre Endung, {n} die Listennummer, {n:4} diese mit Nullen auf 4 Stellen, {date} wann das Foto aufgenommen wurde (EXIF, sonst die Zeit der Datei) als %Y-%m-%d_%H%M%S, {date:FORMAT} im FORMAT von strftime, {camera} Hersteller und Modell aus EXIF, {width} und {height} die Größe der Zieldatei, {dir} der Ordner der Quelle unter ihrer SOURCE; &quot;/&quot; macht Ordner: --name &apos;{date:%Y}/{date}_{n:4}&apos;</translation>
    </message>
    <message>
        <source>damaged: its item boxes cannot be read</source>
        <translation>beschädigt: seine Item-Boxen sind nicht lesbar</translation>
    </message>
    <message>
        <source>damaged camera RAW file: no picture size</source>
        <translation>beschädigte Kamera-RAW-Datei: keine Bildgröße</translation>
    </message>
    <message>
        <source>camera RAW file without its sensor data: %1 bytes cannot hold %2 sensor pixels</source>
        <translation>Kamera-RAW-Datei ohne ihre Sensordaten: %1 Byte können keine %2 Sensorpixel fassen</translation>
    </message>
    <message>
        <source>damaged: its %1 data is %2 pixels where the file says %3</source>
        <translation>beschädigt: seine %1-Daten haben %2 Pixel, wo die Datei %3 angibt</translation>
    </message>
    <message>
        <source>damaged: its grid is %1 pixels where the file says %2</source>
        <translation>beschädigt: sein Raster hat %1 Pixel, wo die Datei %2 angibt</translation>
    </message>
    <message>
        <source>damaged: its overlay is %1 pixels where the file says %2</source>
        <translation>beschädigt: seine Überlagerung hat %1 Pixel, wo die Datei %2 angibt</translation>
    </message>
    <message>
        <source>larger than the pixel limit: its %1 data is %2 pixels</source>
        <translation>größer als die Pixelgrenze: seine %1-Daten haben %2 Pixel</translation>
    </message>
    <message>
        <source>its %1 data declares no readable picture size</source>
        <translation>seine %1-Daten nennen keine lesbare Bildgröße</translation>
    </message>
    <message>
        <source>larger than the output format holds: %1 pixels, at most %2 a side</source>
        <translation>größer, als das Ausgabeformat fasst: %1 Pixel, höchstens %2 je Seite</translation>
    </message>
    <message>
        <source>damaged camera RAW file: %1</source>
        <translation>beschädigte Kamera-RAW-Datei: %1</translation>
    </message>
    <message>
        <source>the JPEG file is cut off and holds no image data</source>
        <translation>die JPEG-Datei ist abgeschnitten und enthält keine Bilddaten</translation>
    </message>
    <message>
        <source>an unsharp mask (a Gaussian blur of 1 pixel) after the resize, for photos shrunk for the web: the default amount 0.18 gives photos shrunk 2 to 4 times the edge contrast of an ideal shrink back, with no more halo (measured on sample photos); --sharpen=AMOUNT (above 0, at most 10) for more or less</source>
        <translation>eine Unscharfmaske (ein Gaußscher Weichzeichner von 1 Pixel) nach der Größenänderung, für Fotos, die fürs Web verkleinert werden: die Vorgabestärke 0.18 gibt 2- bis 4-fach verkleinerten Fotos den Kantenkontrast einer idealen Verkleinerung zurück, ohne mehr Lichthöfe (an Beispielfotos gemessen); --sharpen=STÄRKE (über 0, höchstens 10) für mehr oder weniger</translation>
    </message>
</context>
</TS>
