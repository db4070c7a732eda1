<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>WindowText</name>
    <message>
        <source>Bitte einen Ortner auswählen:</source>
        <translation>Please choose a folder:</translation>
    </message>
    <message>
        <source>verfügbare Bilder</source>
        <translation>Available images</translation>
    </message>
    <message>
        <source>ausgewählte Bilder</source>
        <translation>Selected images</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Dateityp:</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>alle Bilder hinzufügen</source>
        <translation>Add all images</translation>
    </message>
    <message>
        <source>alle Bilder entfernen</source>
        <translation>Remove all images</translation>
    </message>
    <message>
        <source>Bildgröße ändern</source>
        <translation>Resize images</translation>
    </message>
    <message>
        <source>absolut (angaben in Pixel)</source>
        <translation>absolute (in pixels)</translation>
    </message>
    <message>
        <source>relativ (angaben in Prozent)</source>
        <translation>relative (in percent)</translation>
    </message>
    <message>
        <source>neue Breite:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>neue Höhe:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Komprimieren von JPEG Bildern</source>
        <translation>JPEG compression</translation>
    </message>
    <message>
        <source>stark</source>
        <translation>high</translation>
    </message>
    <message>
        <source>mittel</source>
        <translation>mid</translation>
    </message>
    <message>
        <source>leicht</source>
        <translation>low</translation>
    </message>
    <message>
        <source>Bilder aus Unterordner verwenden</source>
        <translation>Include images in subfolders</translation>
    </message>
    <message>
        <source>Start...</source>
        <translation>Start...</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Dateiname anpassen</source>
        <translation>File names</translation>
    </message>
    <message>
        <source>Dateinamen nicht ändern</source>
        <translation>Keep the file names</translation>
    </message>
    <message>
        <source>Eingabe an Dateinamen anhängen</source>
        <translation>Add the texts to the file names</translation>
    </message>
    <message>
        <source>neuer Dateiname (+ Nummerrierung [n])</source>
        <translation>New file name (+ numbering [n])</translation>
    </message>
    <message>
        <source>[n]</source>
        <translation>[n]</translation>
    </message>
    <message>
        <source>Programm wirklich beenden?</source>
        <translation>Do you really want to quit the program?</translation>
    </message>
    <message>
        <source>Text wird am Anfang des Dateinamens hinzugefügt</source>
        <translation>Text added at the start of the file name</translation>
    </message>
    <message>
        <source>Text wird am Ende des Dateinamens hinzugefügt</source>
        <translation>Text added at the end of the file name</translation>
    </message>
    <message>
        <source>Text wird vor der Nummerrierung hinzugefügt</source>
        <translation>Text added before the number</translation>
    </message>
    <message>
        <source>Text wird hinter der Nummerrierung hinzugefügt</source>
        <translation>Text added after the number</translation>
    </message>
    <message>
        <source>Tarveks Bildorax</source>
        <translation>Tarveks Bildorax</translation>
    </message>
    <message>
        <source>Tarveks Bildorax - Abbruch</source>
        <translation>Tarveks Bildorax - Cancelled</translation>
    </message>
    <message>
        <source>Tarveks Bildorax - Fehler</source>
        <translation>Tarveks Bildorax - Error</translation>
    </message>
    <message>
        <source>Es wurden insgesamt %1 Bilddateien gefunden.</source>
        <translation>%1 image files were found in all.</translation>
    </message>
    <message>
        <source>Verzeichnis: </source>
        <translation>Folder: </translation>
    </message>
    <message>
        <source>Suche Bilddateien...</source>
        <translation>Searching for images...</translation>
    </message>
    <message>
        <source>Wollen Sie nach dieser Änderung eine neue Suche durchführen?</source>
        <translation>Do you want to search again after this change?</translation>
    </message>
    <message>
        <source>Bilder werden erstellt...</source>
        <translation>Creating images...</translation>
    </message>
    <message>
        <source>Erstellen der neuen Bilddateien erfolgreich</source>
        <translation>The new image files were created successfully</translation>
    </message>
    <message>
        <source>Erstellen der Bilddateien abgebrochen!</source>
        <translation>Creating the image files was cancelled!</translation>
    </message>
    <message>
        <source>Beim erstellen der Bilddateien konnten %1 von %2 Bilddatein nicht erstellt werden!</source>
        <translation>%1 of %2 image files could not be created!</translation>
    </message>
    <message>
        <source>Mit den aktuellen Einstellungen könnte es passieren, das Quelldateien überschrieben
werden! Wollen Sie wirklich weiter machen?</source>
        <translation>With the current settings, source files could be
overwritten! Do you really want to go on?</translation>
    </message>
    <message>
        <source>neues Quellverzeichnis auswählen...</source>
        <translation>Choose a new source folder...</translation>
    </message>
    <message>
        <source>neues Zielverzeichnis auswählen...</source>
        <translation>Choose a new target folder...</translation>
    </message>
    <message>
        <source>Doppelklick auf eine Bilddatei um diese der Liste hinzuzufügen</source>
        <translation>Double-click an image file to add it to the list</translation>
    </message>
    <message>
        <source>Doppelklick auf eine Bilddatei um diese aus der Liste zu entfernen</source>
        <translation>Double-click an image file to remove it from the list</translation>
    </message>
    <message>
        <source>Dateityp für das Quellverzeichnis ändern</source>
        <translation>Change the file type searched for in the source folder</translation>
    </message>
    <message>
        <source>Format auswählen, in das die Bilder umgewandelt werden sollen</source>
        <translation>Choose the format the images are converted to</translation>
    </message>
    <message>
        <source>alle Bilder des Quellverzeichnis auswählen</source>
        <translation>Select all images of the source folder</translation>
    </message>
    <message>
        <source>alle Bilder aus der Zielliste entfernen</source>
        <translation>Remove all images from the selection</translation>
    </message>
    <message>
        <source>starke Komprimierung bedeutete schlechte Qualität, leichte Komprimierung bedeutet gute Qualität</source>
        <translation>High compression means poor quality, low compression means good quality</translation>
    </message>
    <message>
        <source>Bildgröße ändern oder/ und umwandeln des Bildformates beginnen</source>
        <translation>Start resizing and/or converting the images</translation>
    </message>
    <message>
        <source>Programm beenden</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>Alle (%1)</source>
        <translation>All (%1)</translation>
    </message>
    <message>
        <source>Bildformat nicht ändern (JPEG-Komprimierung aktiv)</source>
        <translation>Keep the image format (JPEG compression active)</translation>
    </message>
    <message>
        <source>Bitte einen Ortner auswählen, in welchem sich die zu bearbeitenden Bilder befinden:</source>
        <translation>Please choose the folder that holds the images to work on:</translation>
    </message>
    <message>
        <source>Tarveks Bildorax - Bitte Warten</source>
        <translation>Tarveks Bildorax - Please wait</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Soll wirklich abgebrochen werden?</source>
        <translation>Do you really want to cancel?</translation>
    </message>
    <message>
        <source>Quellverzeichnis</source>
        <translation>Source folder</translation>
    </message>
    <message>
        <source>Zielverzeichnis</source>
        <translation>Target folder</translation>
    </message>
    <message>
        <source>Quellverzeichnis auswählen</source>
        <translation>Choose the source folder</translation>
    </message>
    <message>
        <source>Zielverzeichnis auswählen</source>
        <translation>Choose the target folder</translation>
    </message>
    <message>
        <source>Text am Anfang</source>
        <translation>Text at the start</translation>
    </message>
    <message>
        <source>Text am Ende</source>
        <translation>Text at the end</translation>
    </message>
    <message>
        <source>Aufruf: bildorax [--help | --version]

Tarveks Bildorax wandelt die Bilder eines Ordners in einem Durchgang um: in ein
anderes Format, auf eine neue Größe, mit einer JPEG-Stufe und einem
Namensschema. Beim Start fragt das Fenster nach dem Ordner mit den Bildern.
Weitere Argumente liest es nicht; Qt nimmt seine eigenen (etwa -platform).

Dasselbe ohne Fenster, für Skripte und Server: bildorax-batch --help
</source>
        <translation>Usage: bildorax [--help | --version]

Tarveks Bildorax converts the images of a folder in one go: to another format,
to a new size, with a JPEG level and a naming scheme. At start the window asks
for the folder that holds the images. It reads no further arguments; Qt takes
its own (such as -platform).

The same without a window, for scripts and servers: bildorax-batch --help
</translation>
    </message>
    <message>
        <source>Fehlerprotokoll des Tarveks Bildorax vom %dd.%mm.%yyyy erstellt um %hh:%ii:%ss Uhr.</source>
        <translation>Error log of Tarveks Bildorax, made on %yyyy-%mm-%dd at %hh:%ii:%ss.</translation>
    </message>
    <message>
        <source>Folgende Bilddateien konnten nicht umgewandelt werden:</source>
        <translation>The following image files could not be converted:</translation>
    </message>
</context>
</TS>
