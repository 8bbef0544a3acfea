<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>tolbex::ChoiceLists</name>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Manuell</translation>
    </message>
</context>
<context>
    <name>tolbex::CmdLine</name>
    <message>
        <source>Argument %1 is empty: a file to add needs a name</source>
        <translation>Argument %1 ist leer: Eine hinzuzufügende Datei braucht einen Namen</translation>
    </message>
    <message>
        <source>At most %1 files can be added at once</source>
        <translation>Höchstens %1 Dateien können auf einmal hinzugefügt werden</translation>
    </message>
    <message>
        <source>INPUT to an AVI file of its name, in the output
folder of the Options (beside INPUT by default)</source>
        <translation>INPUT in eine AVI-Datei seines Namens, im Ausgabe-
ordner der Einstellungen (standardmäßig neben INPUT)</translation>
    </message>
    <message>
        <source>INPUT to OUTPUT.avi</source>
        <translation>INPUT in OUTPUT.avi</translation>
    </message>
    <message>
        <source>INPUT&apos;s frames as numbered pictures, in that folder</source>
        <translation>die Bilder von INPUT als nummerierte
Bilddateien, in diesem Ordner</translation>
    </message>
    <message>
        <source>INPUT&apos;s frames as numbered pictures in OUTDIR</source>
        <translation>die Bilder von INPUT als nummerierte
Bilddateien in OUTDIR</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>Aufruf:</translation>
    </message>
    <message>
        <source>open the window</source>
        <translation>das Fenster öffnen</translation>
    </message>
    <message>
        <source>open the window with FILE... in its list, or
add them to the list of the open window</source>
        <translation>das Fenster mit FILE... in seiner Liste öffnen oder
sie der Liste des offenen Fensters hinzufügen</translation>
    </message>
    <message>
        <source>Argument %1 is empty: an input or output needs a name</source>
        <translation>Argument %1 ist leer: Eine Eingabe oder Ausgabe braucht einen Namen</translation>
    </message>
    <message>
        <source>The picture quality must be a number from 0 to 100, not %1</source>
        <translation>Die Bildqualität muss eine Zahl von 0 bis 100 sein, nicht %1</translation>
    </message>
    <message>
        <source>%1: no display found, so the window cannot open (is DISPLAY or WAYLAND_DISPLAY set,
and the display reachable?). Conversions from the command line need none:
</source>
        <translation>%1: Keine Anzeige gefunden, daher kann sich das Fenster nicht öffnen (ist DISPLAY oder
WAYLAND_DISPLAY gesetzt und die Anzeige erreichbar?). Konvertierungen von der Befehlszeile
brauchen keine:
</translation>
    </message>
    <message>
        <source>Run &apos;%1 --help&apos; for more.
</source>
        <translation>Mehr zeigt &apos;%1 --help&apos;.
</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>keine Antwort innerhalb von %1 s</translation>
    </message>
    <message>
        <source>it closed the connection</source>
        <translation>es hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>it answered &quot;%1&quot;</source>
        <translation>es antwortete „%1“</translation>
    </message>
    <message>
        <source>The open Tolbex window did not take the files: %1</source>
        <translation>Das offene Tolbex-Fenster hat die Dateien nicht angenommen: %1</translation>
    </message>
    <message>
        <source>Cancelled by %1: %2 was not converted</source>
        <translation>Abgebrochen durch %1: %2 wurde nicht konvertiert</translation>
    </message>
    <message>
        <source>argument %1 %2 is not used: no form reads it there (--help shows the forms); converting without it</source>
        <translation>Argument %1 %2 wird nicht verwendet: Keine Aufrufform liest es dort (--help zeigt die Aufrufformen); es wird ohne es konvertiert</translation>
    </message>
    <message>
        <source>print this text</source>
        <translation>diesen Text ausgeben</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>die Version ausgeben</translation>
    </message>
    <message>
        <source>After -- every word is a file name.
</source>
        <translation>Nach -- ist jedes Wort ein Dateiname.
</translation>
    </message>
    <message>
        <source>INPUT is a GIF, BMP, JPEG or PNG file.
</source>
        <translation>INPUT ist eine GIF-, BMP-, JPEG- oder PNG-Datei.
</translation>
    </message>
    <message>
        <source>Pictures are named after INPUT and numbered from 1, with as many digits as the frame
count has: anim_1.png ... anim_8.png, or anim_01.png ... anim_12.png.
A conversion from the command line shows no window and asks nothing: it writes its
progress and messages to standard error and ends with status 0 when the conversion
succeeded, 1 when it failed, 2 when the command line was refused, and 128 + the
signal&apos;s number when SIGINT (130), SIGTERM (143) or SIGHUP (129) cancelled it.
An output named on the command line (the AVI file, or the folder of the pictures) is
replaced when it exists; outputs the program names itself are not.
The video has the AVI format&apos;s own frame rate (25 per second) and encoder, and the
quality and output folder set in the window&apos;s Options.
</source>
        <translation>Bilder werden nach INPUT benannt und ab 1 nummeriert, mit so vielen Stellen, wie die
Bildanzahl hat: anim_1.png ... anim_8.png oder anim_01.png ... anim_12.png.
Eine Konvertierung von der Befehlszeile zeigt kein Fenster und fragt nichts: Sie schreibt
Fortschritt und Meldungen in die Standardfehlerausgabe und endet mit Status 0, wenn die
Konvertierung gelungen ist, 1, wenn sie fehlgeschlagen ist, 2, wenn die Befehlszeile
abgelehnt wurde, und 128 + Nummer des Signals, wenn SIGINT (130), SIGTERM (143) oder
SIGHUP (129) sie abgebrochen hat.
Eine auf der Befehlszeile genannte Ausgabe (die AVI-Datei oder der Ordner der Bilder) wird
ersetzt, wenn sie vorhanden ist; Ausgaben, die das Programm selbst benennt, nicht.
Das Video hat die Bildrate des AVI-Formats (25 pro Sekunde) und seinen Encoder sowie die
Qualität und den Ausgabeordner aus den Einstellungen des Fensters.
</translation>
    </message>
    <message>
        <source>Too many arguments (%1): the forms take at most %2 (--help shows them)</source>
        <translation>Zu viele Argumente (%1): Die Aufrufformen nehmen höchstens %2 (--help zeigt sie)</translation>
    </message>
    <message>
        <source> (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)</source>
        <translation> (eine Konvertierung braucht eine vorhandene GIF-, BMP-, JPEG- oder PNG-Datei; --help zeigt die Aufrufformen)</translation>
    </message>
    <message>
        <source>; a conversion needs a GIF, BMP, JPEG or PNG file (--help shows the forms)</source>
        <translation>; eine Konvertierung braucht eine GIF-, BMP-, JPEG- oder PNG-Datei (--help zeigt die Aufrufformen)</translation>
    </message>
    <message>
        <source>No such input file: &quot;%1&quot;</source>
        <translation>Keine solche Eingabedatei: „%1“</translation>
    </message>
    <message>
        <source>unknown option %1 (--help shows the forms; after -- every word is a file)</source>
        <translation>unbekannte Option %1 (--help zeigt die Aufrufformen; nach -- ist jedes Wort eine Datei)</translation>
    </message>
</context>
<context>
    <name>tolbex::DesktopShell</name>
    <message>
        <source>No file manager could be started to open this folder. Open it yourself:</source>
        <translation>Es konnte keine Dateiverwaltung gestartet werden, um diesen Ordner zu öffnen. Öffnen Sie ihn selbst:</translation>
    </message>
    <message>
        <source>No web browser could be started to open this page. Open it yourself:</source>
        <translation>Es konnte kein Webbrowser gestartet werden, um diese Seite zu öffnen. Öffnen Sie sie selbst:</translation>
    </message>
    <message>
        <source>There is no folder to open.</source>
        <translation>Es gibt keinen Ordner zum Öffnen.</translation>
    </message>
    <message>
        <source>The folder does not exist (any more), so it cannot be opened:</source>
        <translation>Der Ordner ist nicht (mehr) vorhanden und kann daher nicht geöffnet werden:</translation>
    </message>
</context>
<context>
    <name>tolbex::LogoPainter</name>
    <message>
        <source>Not converted: &quot;Use custom logo&quot; is ticked, but no logo picture is chosen.</source>
        <translation>Nicht konvertiert: „Eigenes Logo verwenden“ ist angekreuzt, aber kein Logobild gewählt.</translation>
    </message>
    <message>
        <source>Not converted: the logo picture cannot be used.</source>
        <translation>Nicht konvertiert: Das Logobild kann nicht verwendet werden.</translation>
    </message>
</context>
<context>
    <name>tolbex::OutputClash</name>
    <message>
        <source>Two tasks would write the same output file:
%1

%2 and %3

Please give one of them another title or output folder.</source>
        <translation>Zwei Aufgaben würden dieselbe Ausgabedatei schreiben:
%1

%2 und %3

Bitte geben Sie einer von beiden einen anderen Titel oder Ausgabeordner.</translation>
    </message>
</context>
<context>
    <name>tolbex::RunLimits</name>
    <message>
        <source>%1 cannot be converted with its settings:
%2

Please change them in &quot;More info...&quot;.</source>
        <translation>%1 kann mit diesen Einstellungen nicht konvertiert werden:
%2

Bitte ändern Sie sie unter „Details...“.</translation>
    </message>
</context>
<context>
    <name>tolbex::RunSummary</name>
    <message>
        <source>Click [Yes] to open the folder of the output file.</source>
        <translation>Klicken Sie auf [Ja], um den Ordner der Ausgabedatei zu öffnen.</translation>
    </message>
    <message>
        <source>Convert successfully.</source>
        <translation>Erfolgreich konvertiert.</translation>
    </message>
    <message>
        <source>%1 of %2 checked file was not converted.</source>
        <translation>%1 von %2 angekreuzten Datei wurde nicht konvertiert.</translation>
    </message>
    <message>
        <source>%1 of %2 checked files were not converted.</source>
        <translation>%1 von %2 angekreuzten Dateien wurden nicht konvertiert.</translation>
    </message>
    <message>
        <source>Conversion failed!</source>
        <translation>Konvertierung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Fehlermeldung:</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 converted</source>
        <translation>Abgebrochen: %1 von %2 konvertiert</translation>
    </message>
    <message>
        <source>Finished: %1 of %2 converted</source>
        <translation>Beendet: %1 von %2 konvertiert</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>, %1 skipped (the output exists)</source>
        <translation>, %1 übersprungen (Ausgabe vorhanden)</translation>
    </message>
    <message>
        <source>... and %1 more, each with its reason in its row</source>
        <translation>... und %1 weitere, jeweils mit dem Grund in ihrer Zeile</translation>
    </message>
    <message>
        <source>task %1</source>
        <translation>Aufgabe %1</translation>
    </message>
</context>
<context>
    <name>tolbex::TAboutForm</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>GIF to AVI Converter</source>
        <translation>GIF-zu-AVI-Konverter</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law and international treaties. Copying or distributing it, or any part of it, without permission is prohibited by law.</source>
        <translation>Warnung: Dieses Programm ist urheberrechtlich und durch internationale Verträge geschützt. Unerlaubtes Kopieren oder Verbreiten, auch in Teilen, ist gesetzlich verboten.</translation>
    </message>
    <message>
        <source>Support: </source>
        <translation>Support: </translation>
    </message>
    <message>
        <source>Ver %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Copyright © 2026 %1. All rights reserved.</source>
        <translation>Copyright © 2026 %1. Alle Rechte vorbehalten.</translation>
    </message>
</context>
<context>
    <name>tolbex::TBaseUIForm</name>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>tolbex::TButtonEdit</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
</context>
<context>
    <name>tolbex::TGSProj</name>
    <message>
        <source>Not converted: %1 (the task of &quot;%2&quot;)</source>
        <translation>Nicht konvertiert: %1 (die Aufgabe von „%2“)</translation>
    </message>
    <message>
        <source>Not converted: the &quot;Output&quot; box names no folder. Choose the folder for the output files, or tick &quot;Use input path&quot;.</source>
        <translation>Nicht konvertiert: Das Feld „Ausgabe“ nennt keinen Ordner. Wählen Sie den Ordner für die Ausgabedateien, oder kreuzen Sie „Eingabeordner“ an.</translation>
    </message>
</context>
<context>
    <name>tolbex::TImage</name>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: %2</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: %2</translation>
    </message>
</context>
<context>
    <name>tolbex::TLanguage</name>
    <message>
        <source>Load language failed, please check!</source>
        <translation>Die Sprachdatei konnte nicht geladen werden. Bitte prüfen Sie sie.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>tolbex::TMainForm</name>
    <message>
        <source>Converting %1: %2%</source>
        <translation>Konvertiere %1: %2 %</translation>
    </message>
    <message>
        <source>Please select gif files you want to convert.</source>
        <translation>Bitte wählen Sie die GIF-Dateien aus, die Sie konvertieren möchten.</translation>
    </message>
    <message>
        <source>Please add gif files you want to convert.</source>
        <translation>Bitte fügen Sie die GIF-Dateien hinzu, die Sie konvertieren möchten.</translation>
    </message>
    <message>
        <source>Cancel conversion now?</source>
        <translation>Konvertierung jetzt abbrechen?</translation>
    </message>
    <message>
        <source>Conversion cancelled</source>
        <translation>Konvertierung abgebrochen</translation>
    </message>
    <message>
        <source>Task %1 of %2</source>
        <translation>Aufgabe %1 von %2</translation>
    </message>
    <message>
        <source>Converting, %1%</source>
        <translation>Wird konvertiert, %1 %</translation>
    </message>
    <message>
        <source>Converted %1 to %2</source>
        <translation>%1 wurde in %2 konvertiert</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Nicht konvertiert: %1</translation>
    </message>
    <message>
        <source>Not converted: the output file must be an AVI file (.avi): %1</source>
        <translation>Nicht konvertiert: Die Ausgabedatei muss eine AVI-Datei (.avi) sein: %1</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Check / Uncheck all</source>
        <translation>Alle an-/ab&amp;wählen</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Konvertierungsfortschritt</translation>
    </message>
    <message>
        <source>&amp;Output</source>
        <translation>&amp;Ausgabe</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Ausgabeordner auswählen</translation>
    </message>
    <message>
        <source>Find target</source>
        <translation>Ziel zeigen</translation>
    </message>
    <message>
        <source>&amp;Title</source>
        <translation>&amp;Titel</translation>
    </message>
    <message>
        <source>&amp;Use input path</source>
        <translation>&amp;Eingabeordner</translation>
    </message>
    <message>
        <source>More info...</source>
        <translation>Details...</translation>
    </message>
    <message>
        <source>&amp;Format</source>
        <translation>&amp;Format</translation>
    </message>
    <message>
        <source>&amp;Image</source>
        <translation>&amp;Bild</translation>
    </message>
    <message>
        <source>&amp;Quality</source>
        <translation>&amp;Qualität</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>B/s</translation>
    </message>
    <message>
        <source>&amp;Batch extract</source>
        <translation>A&amp;lle extrahieren</translation>
    </message>
    <message>
        <source>Extract image serial</source>
        <translation>Bilder extrahieren</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help Content</source>
        <translation>Hilfeinhalt</translation>
    </message>
    <message>
        <source>Support Center</source>
        <translation>Supportcenter</translation>
    </message>
    <message>
        <source>Locate log file</source>
        <translation>Protokolldatei anzeigen</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>Apply default setting to current output setting?</source>
        <translation>Die Standardeinstellungen auf die aktuellen Ausgabeeinstellungen anwenden?</translation>
    </message>
    <message>
        <source>All support files</source>
        <translation>Alle unterstützten Dateien</translation>
    </message>
    <message>
        <source>GIF files</source>
        <translation>GIF-Dateien</translation>
    </message>
    <message>
        <source>Remove selected tasks now?</source>
        <translation>Ausgewählte Aufgaben jetzt entfernen?</translation>
    </message>
    <message>
        <source>Remove all tasks now?</source>
        <translation>Alle Aufgaben jetzt entfernen?</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>.

The title stays &quot;%1&quot;.</source>
        <translation>.

Der Titel bleibt „%1“.</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Skipped: its output exists and was kept</source>
        <translation>Übersprungen: Die Ausgabe ist vorhanden und wurde behalten</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Nicht begonnen</translation>
    </message>
    <message>
        <source>Not started: the run ended before it</source>
        <translation>Nicht begonnen: Der Durchlauf endete vorher</translation>
    </message>
    <message>
        <source>This file was not added:</source>
        <translation>Diese Datei wurde nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>%1 files were not added:</source>
        <translation>%1 Dateien wurden nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>Conversion failed: %1</source>
        <translation>Konvertierung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Not converted: %1 exists. Name the folder as the output to replace the pictures.</source>
        <translation>Nicht konvertiert: %1 ist bereits vorhanden. Geben Sie den Ordner als Ausgabe an, um die Bilder zu ersetzen.</translation>
    </message>
    <message>
        <source>Not converted: %1 and %2 more of its pictures exist. Name the folder as the output to replace the pictures.</source>
        <translation>Nicht konvertiert: %1 und %2 weitere seiner Bilder sind bereits vorhanden. Geben Sie den Ordner als Ausgabe an, um die Bilder zu ersetzen.</translation>
    </message>
    <message>
        <source>Not converted: %1 exists. Name it as the output to replace it.</source>
        <translation>Nicht konvertiert: %1 ist bereits vorhanden. Geben Sie die Datei als Ausgabe an, um sie zu ersetzen.</translation>
    </message>
    <message>
        <source>Settings not saved: %1</source>
        <translation>Einstellungen nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Cut short</source>
        <translation>Unvollständig</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>tolbex::TOpenPictureDialog</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>tolbex::TOverwriteForm</name>
    <message>
        <source>File &quot;%1&quot; already exists, overwrite it?</source>
        <translation>Die Datei „%1“ ist bereits vorhanden. Überschreiben?</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; and %2 more %3 of this series already exist, overwrite them?</source>
        <translation>Die Datei „%1“ und %2 weitere %3 dieser Serie sind bereits vorhanden. Überschreiben?</translation>
    </message>
    <message>
        <source>Confirm Overwrite</source>
        <translation>Überschreiben bestätigen</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes to all</source>
        <translation>Ja, alle</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>Bilder</translation>
    </message>
</context>
<context>
    <name>tolbex::TPicturePreview</name>
    <message>
        <source>No preview: the file is large</source>
        <translation>Keine Vorschau: Die Datei ist groß</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>1 frame</source>
        <translation>1 Bild</translation>
    </message>
    <message>
        <source>%1 frames</source>
        <translation>%1 Bilder</translation>
    </message>
    <message>
        <source>No preview: not a picture that can be read</source>
        <translation>Keine Vorschau: kein lesbares Bild</translation>
    </message>
</context>
<context>
    <name>tolbex::TPreviewPlayer</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Preview picture</source>
        <translation>Vorschaubild</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Prior frame</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>Still picture</source>
        <translation>Standbild</translation>
    </message>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Bild %1 von %2</translation>
    </message>
</context>
<context>
    <name>tolbex::TTaskListView</name>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Frame count</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Drag and drop your files here</source>
        <translation>Ziehen Sie Ihre Dateien hierher</translation>
    </message>
</context>
<context>
    <name>tolbex::TVOptionsForm</name>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Default output setting</source>
        <translation>Standard-Ausgabeeinstellungen</translation>
    </message>
    <message>
        <source>Video format</source>
        <translation>Videoformat</translation>
    </message>
    <message>
        <source>Video quality</source>
        <translation>Videoqualität</translation>
    </message>
    <message>
        <source>Video bitrate</source>
        <translation>Videobitrate</translation>
    </message>
    <message>
        <source>kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Bildformat</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Bildqualität</translation>
    </message>
    <message>
        <source>Same as input .gif file</source>
        <translation>Wie die .gif-Eingabedatei</translation>
    </message>
    <message>
        <source>Output directory</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>Specified directory</source>
        <translation>Angegebener Ordner</translation>
    </message>
    <message>
        <source>Preview loop</source>
        <translation>Vorschau endlos</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Ausgabeordner auswählen</translation>
    </message>
    <message>
        <source>Go on after a failed file</source>
        <translation>Bei Fehler weiter</translation>
    </message>
    <message>
        <source>When a file of a run fails, go on with the next one instead of stopping the run</source>
        <translation>Schlägt eine Datei fehl, mit der nächsten weitermachen, statt den Durchlauf zu beenden</translation>
    </message>
</context>
<context>
    <name>tolbex::TVOutputInfoForm</name>
    <message>
        <source>Audio File(*.mp3;*.wav;*.wma) (*.mp3 *.wav *.wma)</source>
        <translation>Audiodatei (*.mp3 *.wav *.wma)</translation>
    </message>
    <message>
        <source>Image files (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;All(*.*) (*)</source>
        <translation>Bilddateien (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Output setting</source>
        <translation>Ausgabeeinstellungen</translation>
    </message>
    <message>
        <source>Apply to all tasks</source>
        <translation>Auf alle Aufgaben anwenden</translation>
    </message>
    <message>
        <source>Output settings</source>
        <translation>Ausgabeeinstellungen</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Size preset</source>
        <translation>Größenvorgabe</translation>
    </message>
    <message>
        <source>Video bitrate (kbps)</source>
        <translation>Videobitrate (kbit/s)</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Output duration</source>
        <translation>Ausgabedauer</translation>
    </message>
    <message>
        <source>Replay times</source>
        <translation>Wiederholungen</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Encoder</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>1/4 Original size</source>
        <translation>1/4 Originalgröße</translation>
    </message>
    <message>
        <source>1/2 Original size</source>
        <translation>1/2 Originalgröße</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>2x Original size</source>
        <translation>2× Originalgröße</translation>
    </message>
    <message>
        <source>3x Original size</source>
        <translation>3× Originalgröße</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>Keep Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Background music</source>
        <translation>Hintergrundmusik</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <source>Single Channel</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Double Channel</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Bildformat</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Bildqualität</translation>
    </message>
    <message>
        <source>Use custom logo</source>
        <translation>Eigenes Logo verwenden</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>MarginX</source>
        <translation>Rand X</translation>
    </message>
    <message>
        <source>MarginY</source>
        <translation>Rand Y</translation>
    </message>
    <message>
        <source>Note: Logo setting will take effect to all tasks</source>
        <translation>Hinweis: Die Logo-Einstellung gilt für alle Aufgaben</translation>
    </message>
    <message>
        <source>Loop (specify output duration)</source>
        <translation>Bis zur Dauer wiederholen</translation>
    </message>
    <message>
        <source>Loop (specify replay times)</source>
        <translation>Anzahl Wiederholungen</translation>
    </message>
    <message>
        <source>No loop</source>
        <translation>Nicht wiederholen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Custom</source>
        <comment>background colour</comment>
        <translation>Eigene</translation>
    </message>
    <message>
        <source>The output duration must be longer than 00:00:00.000.</source>
        <translation>Die Ausgabedauer muss länger als 00:00:00.000 sein.</translation>
    </message>
</context>
</TS>
