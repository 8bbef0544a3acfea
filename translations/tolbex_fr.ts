<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>tolbex::ChoiceLists</name>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Manuelle</translation>
    </message>
</context>
<context>
    <name>tolbex::CmdLine</name>
    <message>
        <source>Argument %1 is empty: a file to add needs a name</source>
        <translation>L’argument %1 est vide : un fichier à ajouter doit avoir un nom</translation>
    </message>
    <message>
        <source>At most %1 files can be added at once</source>
        <translation>Au plus %1 fichiers peuvent être ajoutés à la fois</translation>
    </message>
    <message>
        <source>INPUT to an AVI file of its name, in the output
folder of the Options (beside INPUT by default)</source>
        <translation>INPUT en un fichier AVI de son nom, dans le dossier
de sortie des Options (à côté de INPUT par défaut)</translation>
    </message>
    <message>
        <source>INPUT to OUTPUT.avi</source>
        <translation>INPUT en OUTPUT.avi</translation>
    </message>
    <message>
        <source>INPUT&apos;s frames as numbered pictures, in that folder</source>
        <translation>les images de INPUT en images numérotées, dans ce dossier</translation>
    </message>
    <message>
        <source>INPUT&apos;s frames as numbered pictures in OUTDIR</source>
        <translation>les images de INPUT en images numérotées dans OUTDIR</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>Utilisation :</translation>
    </message>
    <message>
        <source>open the window</source>
        <translation>ouvrir la fenêtre</translation>
    </message>
    <message>
        <source>open the window with FILE... in its list, or
add them to the list of the open window</source>
        <translation>ouvrir la fenêtre avec FILE... dans sa liste, ou
les ajouter à la liste de la fenêtre ouverte</translation>
    </message>
    <message>
        <source>Argument %1 is empty: an input or output needs a name</source>
        <translation>L’argument %1 est vide : une entrée ou une sortie doit avoir un nom</translation>
    </message>
    <message>
        <source>The picture quality must be a number from 0 to 100, not %1</source>
        <translation>La qualité d’image doit être un nombre de 0 à 100, pas %1</translation>
    </message>
    <message>
        <source>%1: no display found, so the window cannot open (is DISPLAY or WAYLAND_DISPLAY set,
and the display reachable?). Conversions from the command line need none:
</source>
        <translation>%1 : aucun affichage trouvé, la fenêtre ne peut donc pas s’ouvrir (DISPLAY ou
WAYLAND_DISPLAY est-il défini, et l’affichage joignable ?). Les conversions depuis la ligne
de commande n’en ont pas besoin :
</translation>
    </message>
    <message>
        <source>Run &apos;%1 --help&apos; for more.
</source>
        <translation>Plus d’informations avec &apos;%1 --help&apos;.
</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>aucune réponse en %1 s</translation>
    </message>
    <message>
        <source>it closed the connection</source>
        <translation>elle a fermé la connexion</translation>
    </message>
    <message>
        <source>it answered &quot;%1&quot;</source>
        <translation>elle a répondu « %1 »</translation>
    </message>
    <message>
        <source>The open Tolbex window did not take the files: %1</source>
        <translation>La fenêtre Tolbex ouverte n’a pas pris les fichiers : %1</translation>
    </message>
    <message>
        <source>Cancelled by %1: %2 was not converted</source>
        <translation>Annulé par %1 : %2 n’a pas été converti</translation>
    </message>
    <message>
        <source>argument %1 %2 is not used: no form reads it there (--help shows the forms); converting without it</source>
        <translation>l’argument %1 %2 n’est pas utilisé : aucune forme ne le lit à cet endroit (--help montre les formes) ; conversion sans lui</translation>
    </message>
    <message>
        <source>print this text</source>
        <translation>afficher ce texte</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>afficher la version</translation>
    </message>
    <message>
        <source>After -- every word is a file name.
</source>
        <translation>Après --, chaque mot est un nom de fichier.
</translation>
    </message>
    <message>
        <source>INPUT is a GIF, BMP, JPEG or PNG file.
</source>
        <translation>INPUT est un fichier GIF, BMP, JPEG ou PNG.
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
        <translation>Les images portent le nom de INPUT et sont numérotées à partir de 1, avec autant de
chiffres que le nombre d’images : anim_1.png ... anim_8.png, ou anim_01.png ... anim_12.png.
Une conversion depuis la ligne de commande n’affiche aucune fenêtre et ne pose aucune
question : elle écrit sa progression et ses messages sur la sortie d’erreur et se termine
avec le code 0 si la conversion a réussi, 1 si elle a échoué, 2 si la ligne de commande
a été refusée, et 128 + le numéro du signal si SIGINT (130), SIGTERM (143) ou SIGHUP (129)
l’a annulée.
Une sortie nommée sur la ligne de commande (le fichier AVI, ou le dossier des images) est
remplacée si elle existe ; les sorties que le programme nomme lui-même ne le sont pas.
La vidéo a la fréquence d’images propre au format AVI (25 par seconde) et son encodeur,
ainsi que la qualité et le dossier de sortie choisis dans les Options de la fenêtre.
</translation>
    </message>
    <message>
        <source>Too many arguments (%1): the forms take at most %2 (--help shows them)</source>
        <translation>Trop d’arguments (%1) : les formes en prennent au plus %2 (--help les montre)</translation>
    </message>
    <message>
        <source> (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)</source>
        <translation> (une conversion demande un fichier GIF, BMP, JPEG ou PNG existant ; --help montre les formes)</translation>
    </message>
    <message>
        <source>; a conversion needs a GIF, BMP, JPEG or PNG file (--help shows the forms)</source>
        <translation> ; une conversion demande un fichier GIF, BMP, JPEG ou PNG (--help montre les formes)</translation>
    </message>
    <message>
        <source>No such input file: &quot;%1&quot;</source>
        <translation>Fichier d’entrée introuvable : « %1 »</translation>
    </message>
    <message>
        <source>unknown option %1 (--help shows the forms; after -- every word is a file)</source>
        <translation>option inconnue %1 (--help montre les formes ; après --, chaque mot est un fichier)</translation>
    </message>
</context>
<context>
    <name>tolbex::DesktopShell</name>
    <message>
        <source>No file manager could be started to open this folder. Open it yourself:</source>
        <translation>Aucun gestionnaire de fichiers n&apos;a pu être lancé pour ouvrir ce dossier. Ouvrez-le vous-même :</translation>
    </message>
    <message>
        <source>No web browser could be started to open this page. Open it yourself:</source>
        <translation>Aucun navigateur web n&apos;a pu être lancé pour ouvrir cette page. Ouvrez-la vous-même :</translation>
    </message>
    <message>
        <source>There is no folder to open.</source>
        <translation>Il n’y a aucun dossier à ouvrir.</translation>
    </message>
    <message>
        <source>The folder does not exist (any more), so it cannot be opened:</source>
        <translation>Le dossier n’existe pas (ou plus) et ne peut donc pas être ouvert :</translation>
    </message>
</context>
<context>
    <name>tolbex::LogoPainter</name>
    <message>
        <source>Not converted: &quot;Use custom logo&quot; is ticked, but no logo picture is chosen.</source>
        <translation>Non converti : « Utiliser un logo personnalisé » est coché, mais aucune image de logo n’est choisie.</translation>
    </message>
    <message>
        <source>Not converted: the logo picture cannot be used.</source>
        <translation>Non converti : l’image du logo ne peut pas être utilisée.</translation>
    </message>
</context>
<context>
    <name>tolbex::OutputClash</name>
    <message>
        <source>Two tasks would write the same output file:
%1

%2 and %3

Please give one of them another title or output folder.</source>
        <translation>Deux tâches écriraient le même fichier de sortie :
%1

%2 et %3

Donnez à l’une d’elles un autre titre ou un autre dossier de sortie.</translation>
    </message>
</context>
<context>
    <name>tolbex::RunLimits</name>
    <message>
        <source>%1 cannot be converted with its settings:
%2

Please change them in &quot;More info...&quot;.</source>
        <translation>%1 ne peut pas être converti avec ces paramètres :
%2

Modifiez-les dans « Détails... ».</translation>
    </message>
</context>
<context>
    <name>tolbex::RunSummary</name>
    <message>
        <source>Click [Yes] to open the folder of the output file.</source>
        <translation>Cliquez sur [Oui] pour ouvrir le dossier du fichier de sortie.</translation>
    </message>
    <message>
        <source>Convert successfully.</source>
        <translation>Conversion réussie.</translation>
    </message>
    <message>
        <source>%1 of %2 checked file was not converted.</source>
        <translation>%1 fichier coché sur %2 n’a pas été converti.</translation>
    </message>
    <message>
        <source>%1 of %2 checked files were not converted.</source>
        <translation>%1 fichiers cochés sur %2 n’ont pas été convertis.</translation>
    </message>
    <message>
        <source>Conversion failed!</source>
        <translation>La conversion a échoué !</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Message d’erreur :</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 converted</source>
        <translation>Annulé : %1 sur %2 convertis</translation>
    </message>
    <message>
        <source>Finished: %1 of %2 converted</source>
        <translation>Terminé : %1 sur %2 convertis</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 en échec</translation>
    </message>
    <message>
        <source>, %1 skipped (the output exists)</source>
        <translation>, %1 ignorés (la sortie existe)</translation>
    </message>
    <message>
        <source>... and %1 more, each with its reason in its row</source>
        <translation>... et %1 autres, chacun avec sa raison dans sa ligne</translation>
    </message>
    <message>
        <source>task %1</source>
        <translation>tâche %1</translation>
    </message>
</context>
<context>
    <name>tolbex::TAboutForm</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>GIF to AVI Converter</source>
        <translation>Convertisseur GIF en AVI</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law and international treaties. Copying or distributing it, or any part of it, without permission is prohibited by law.</source>
        <translation>Avertissement : ce programme est protégé par le droit d’auteur et des traités internationaux. Toute copie ou diffusion non autorisée, même partielle, est interdite.</translation>
    </message>
    <message>
        <source>Support: </source>
        <translation>Assistance : </translation>
    </message>
    <message>
        <source>Ver %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Copyright © 2026 %1. All rights reserved.</source>
        <translation>Copyright © 2026 %1. Tous droits réservés.</translation>
    </message>
</context>
<context>
    <name>tolbex::TBaseUIForm</name>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>tolbex::TButtonEdit</name>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
</context>
<context>
    <name>tolbex::TGSProj</name>
    <message>
        <source>Not converted: %1 (the task of &quot;%2&quot;)</source>
        <translation>Non converti : %1 (la tâche de « %2 »)</translation>
    </message>
    <message>
        <source>Not converted: the &quot;Output&quot; box names no folder. Choose the folder for the output files, or tick &quot;Use input path&quot;.</source>
        <translation>Non converti : la zone « Sortie » n’indique aucun dossier. Choisissez le dossier des fichiers de sortie, ou cochez « Dossier source ».</translation>
    </message>
</context>
<context>
    <name>tolbex::TImage</name>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: %2</source>
        <translation>Impossible de charger l’image « %1 » : %2</translation>
    </message>
</context>
<context>
    <name>tolbex::TLanguage</name>
    <message>
        <source>Load language failed, please check!</source>
        <translation>Le chargement du fichier de langue a échoué. Veuillez le vérifier.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>tolbex::TMainForm</name>
    <message>
        <source>Converting %1: %2%</source>
        <translation>Conversion de %1 : %2 %</translation>
    </message>
    <message>
        <source>Please select gif files you want to convert.</source>
        <translation>Cochez les fichiers GIF que vous voulez convertir.</translation>
    </message>
    <message>
        <source>Please add gif files you want to convert.</source>
        <translation>Ajoutez les fichiers GIF que vous voulez convertir.</translation>
    </message>
    <message>
        <source>Cancel conversion now?</source>
        <translation>Annuler la conversion maintenant ?</translation>
    </message>
    <message>
        <source>Conversion cancelled</source>
        <translation>Conversion annulée</translation>
    </message>
    <message>
        <source>Task %1 of %2</source>
        <translation>Tâche %1 sur %2</translation>
    </message>
    <message>
        <source>Converting, %1%</source>
        <translation>Conversion en cours, %1 %</translation>
    </message>
    <message>
        <source>Converted %1 to %2</source>
        <translation>%1 converti en %2</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Non converti : %1</translation>
    </message>
    <message>
        <source>Not converted: the output file must be an AVI file (.avi): %1</source>
        <translation>Non converti : le fichier de sortie doit être un fichier AVI (.avi) : %1</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter des fichiers</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout supprimer</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;Check / Uncheck all</source>
        <translation>Tout (dé)&amp;cocher</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Progression de la conversion</translation>
    </message>
    <message>
        <source>&amp;Output</source>
        <translation>&amp;Sortie</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
    <message>
        <source>Find target</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>&amp;Title</source>
        <translation>&amp;Titre</translation>
    </message>
    <message>
        <source>&amp;Use input path</source>
        <translation>&amp;Dossier source</translation>
    </message>
    <message>
        <source>More info...</source>
        <translation>Détails...</translation>
    </message>
    <message>
        <source>&amp;Format</source>
        <translation>&amp;Format</translation>
    </message>
    <message>
        <source>&amp;Image</source>
        <translation>&amp;Image</translation>
    </message>
    <message>
        <source>&amp;Quality</source>
        <translation>&amp;Qualité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>i/s</translation>
    </message>
    <message>
        <source>&amp;Batch extract</source>
        <translation>E&amp;xtraire tout</translation>
    </message>
    <message>
        <source>Extract image serial</source>
        <translation>Extraire images</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Help Content</source>
        <translation>Sommaire de l’aide</translation>
    </message>
    <message>
        <source>Support Center</source>
        <translation>Centre d’assistance</translation>
    </message>
    <message>
        <source>Locate log file</source>
        <translation>Afficher le fichier journal</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Apply default setting to current output setting?</source>
        <translation>Appliquer les paramètres par défaut aux paramètres de sortie actuels ?</translation>
    </message>
    <message>
        <source>All support files</source>
        <translation>Tous les fichiers pris en charge</translation>
    </message>
    <message>
        <source>GIF files</source>
        <translation>Fichiers GIF</translation>
    </message>
    <message>
        <source>Remove selected tasks now?</source>
        <translation>Supprimer maintenant les tâches sélectionnées ?</translation>
    </message>
    <message>
        <source>Remove all tasks now?</source>
        <translation>Supprimer maintenant toutes les tâches ?</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>.

The title stays &quot;%1&quot;.</source>
        <translation>.

Le titre reste « %1 ».</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Échec : %1</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Ignoré</translation>
    </message>
    <message>
        <source>Skipped: its output exists and was kept</source>
        <translation>Ignoré : la sortie existe et a été conservée</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Non commencé</translation>
    </message>
    <message>
        <source>Not started: the run ended before it</source>
        <translation>Non commencé : la conversion s’est arrêtée avant</translation>
    </message>
    <message>
        <source>This file was not added:</source>
        <translation>Ce fichier n’a pas été ajouté :</translation>
    </message>
    <message>
        <source>%1 files were not added:</source>
        <translation>%1 fichiers n’ont pas été ajoutés :</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... et %1 autres</translation>
    </message>
    <message>
        <source>Conversion failed: %1</source>
        <translation>La conversion a échoué : %1</translation>
    </message>
    <message>
        <source>Not converted: %1 exists. Name the folder as the output to replace the pictures.</source>
        <translation>Non converti : %1 existe déjà. Indiquez le dossier comme sortie pour remplacer les images.</translation>
    </message>
    <message>
        <source>Not converted: %1 and %2 more of its pictures exist. Name the folder as the output to replace the pictures.</source>
        <translation>Non converti : %1 et %2 autres de ses images existent déjà. Indiquez le dossier comme sortie pour remplacer les images.</translation>
    </message>
    <message>
        <source>Not converted: %1 exists. Name it as the output to replace it.</source>
        <translation>Non converti : %1 existe déjà. Indiquez-le comme sortie pour le remplacer.</translation>
    </message>
    <message>
        <source>Settings not saved: %1</source>
        <translation>Paramètres non enregistrés : %1</translation>
    </message>
    <message>
        <source>Cut short</source>
        <translation>Tronqué</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>tolbex::TOpenPictureDialog</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>tolbex::TOverwriteForm</name>
    <message>
        <source>File &quot;%1&quot; already exists, overwrite it?</source>
        <translation>Le fichier « %1 » existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; and %2 more %3 of this series already exist, overwrite them?</source>
        <translation>Le fichier « %1 » et %2 autres %3 de cette série existent déjà. Les remplacer ?</translation>
    </message>
    <message>
        <source>Confirm Overwrite</source>
        <translation>Confirmer le remplacement</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes to all</source>
        <translation>Oui pour tous</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>image</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>images</translation>
    </message>
</context>
<context>
    <name>tolbex::TPicturePreview</name>
    <message>
        <source>No preview: the file is large</source>
        <translation>Pas d’aperçu : le fichier est volumineux</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>1 frame</source>
        <translation>1 image</translation>
    </message>
    <message>
        <source>%1 frames</source>
        <translation>%1 images</translation>
    </message>
    <message>
        <source>No preview: not a picture that can be read</source>
        <translation>Pas d’aperçu : image illisible</translation>
    </message>
</context>
<context>
    <name>tolbex::TPreviewPlayer</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Preview picture</source>
        <translation>Image d’aperçu</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Prior frame</source>
        <translation>Image précédente</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Image suivante</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Aucune image</translation>
    </message>
    <message>
        <source>Still picture</source>
        <translation>Image fixe</translation>
    </message>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Image %1 sur %2</translation>
    </message>
</context>
<context>
    <name>tolbex::TTaskListView</name>
    <message>
        <source>Tasks</source>
        <translation>Tâches</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Frame count</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Numéro</translation>
    </message>
    <message>
        <source>Drag and drop your files here</source>
        <translation>Glissez-déposez vos fichiers ici</translation>
    </message>
</context>
<context>
    <name>tolbex::TVOptionsForm</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Default output setting</source>
        <translation>Paramètres de sortie par défaut</translation>
    </message>
    <message>
        <source>Video format</source>
        <translation>Format vidéo</translation>
    </message>
    <message>
        <source>Video quality</source>
        <translation>Qualité vidéo</translation>
    </message>
    <message>
        <source>Video bitrate</source>
        <translation>Débit vidéo</translation>
    </message>
    <message>
        <source>kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Format d’image</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Qualité d’image</translation>
    </message>
    <message>
        <source>Same as input .gif file</source>
        <translation>Celui du fichier .gif source</translation>
    </message>
    <message>
        <source>Output directory</source>
        <translation>Dossier de sortie</translation>
    </message>
    <message>
        <source>Specified directory</source>
        <translation>Dossier indiqué</translation>
    </message>
    <message>
        <source>Preview loop</source>
        <translation>Aperçu en boucle</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
    <message>
        <source>Go on after a failed file</source>
        <translation>Passer les échecs</translation>
    </message>
    <message>
        <source>When a file of a run fails, go on with the next one instead of stopping the run</source>
        <translation>Quand un fichier échoue, passer au suivant au lieu d’arrêter la conversion</translation>
    </message>
</context>
<context>
    <name>tolbex::TVOutputInfoForm</name>
    <message>
        <source>Audio File(*.mp3;*.wav;*.wma) (*.mp3 *.wav *.wma)</source>
        <translation>Fichier audio (*.mp3 *.wav *.wma)</translation>
    </message>
    <message>
        <source>Image files (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;All(*.*) (*)</source>
        <translation>Fichiers image (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Output setting</source>
        <translation>Paramètres de sortie</translation>
    </message>
    <message>
        <source>Apply to all tasks</source>
        <translation>Appliquer à toutes les tâches</translation>
    </message>
    <message>
        <source>Output settings</source>
        <translation>Paramètres de sortie</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Boucle</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Size preset</source>
        <translation>Taille prédéfinie</translation>
    </message>
    <message>
        <source>Video bitrate (kbps)</source>
        <translation>Débit vidéo (kbit/s)</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Couleur de fond</translation>
    </message>
    <message>
        <source>Output duration</source>
        <translation>Durée de sortie</translation>
    </message>
    <message>
        <source>Replay times</source>
        <translation>Nombre de répétitions</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Encodeur</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Images/s</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>1/4 Original size</source>
        <translation>1/4 taille d’origine</translation>
    </message>
    <message>
        <source>1/2 Original size</source>
        <translation>1/2 taille d’origine</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>Taille d’origine</translation>
    </message>
    <message>
        <source>2x Original size</source>
        <translation>2× taille d’origine</translation>
    </message>
    <message>
        <source>3x Original size</source>
        <translation>3× taille d’origine</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>Keep Original</source>
        <translation>D’origine</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Background music</source>
        <translation>Musique de fond</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Musique</translation>
    </message>
    <message>
        <source>Single Channel</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Double Channel</source>
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canaux</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Fréquence</translation>
    </message>
    <message>
        <source>hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Use custom logo</source>
        <translation>Utiliser un logo personnalisé</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Haut gauche</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Haut droite</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Bas gauche</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Bas droite</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>MarginX</source>
        <translation>Marge X</translation>
    </message>
    <message>
        <source>MarginY</source>
        <translation>Marge Y</translation>
    </message>
    <message>
        <source>Note: Logo setting will take effect to all tasks</source>
        <translation>Remarque : le réglage du logo s’applique à toutes les tâches</translation>
    </message>
    <message>
        <source>Loop (specify output duration)</source>
        <translation>Boucle (durée)</translation>
    </message>
    <message>
        <source>Loop (specify replay times)</source>
        <translation>Boucle (répétitions)</translation>
    </message>
    <message>
        <source>No loop</source>
        <translation>Pas de boucle</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Custom</source>
        <comment>background colour</comment>
        <translation>Autre</translation>
    </message>
    <message>
        <source>The output duration must be longer than 00:00:00.000.</source>
        <translation>La durée de sortie doit dépasser 00:00:00.000.</translation>
    </message>
</context>
</TS>
