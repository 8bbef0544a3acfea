<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>tolbex::ChoiceLists</name>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Manual</translation>
    </message>
</context>
<context>
    <name>tolbex::CmdLine</name>
    <message>
        <source>Argument %1 is empty: a file to add needs a name</source>
        <translation>El argumento %1 está vacío: un archivo que añadir necesita un nombre</translation>
    </message>
    <message>
        <source>At most %1 files can be added at once</source>
        <translation>Se pueden añadir como máximo %1 archivos a la vez</translation>
    </message>
    <message>
        <source>INPUT to an AVI file of its name, in the output
folder of the Options (beside INPUT by default)</source>
        <translation>INPUT a un archivo AVI de su nombre, en la carpeta
de salida de las Opciones (junto a INPUT por defecto)</translation>
    </message>
    <message>
        <source>INPUT to OUTPUT.avi</source>
        <translation>INPUT a OUTPUT.avi</translation>
    </message>
    <message>
        <source>INPUT&apos;s frames as numbered pictures, in that folder</source>
        <translation>los fotogramas de INPUT como imágenes
numeradas, en esa carpeta</translation>
    </message>
    <message>
        <source>INPUT&apos;s frames as numbered pictures in OUTDIR</source>
        <translation>los fotogramas de INPUT como imágenes numeradas en OUTDIR</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>Uso:</translation>
    </message>
    <message>
        <source>open the window</source>
        <translation>abrir la ventana</translation>
    </message>
    <message>
        <source>open the window with FILE... in its list, or
add them to the list of the open window</source>
        <translation>abrir la ventana con FILE... en su lista, o
añadirlos a la lista de la ventana abierta</translation>
    </message>
    <message>
        <source>Argument %1 is empty: an input or output needs a name</source>
        <translation>El argumento %1 está vacío: una entrada o salida necesita un nombre</translation>
    </message>
    <message>
        <source>The picture quality must be a number from 0 to 100, not %1</source>
        <translation>La calidad de imagen debe ser un número de 0 a 100, no %1</translation>
    </message>
    <message>
        <source>%1: no display found, so the window cannot open (is DISPLAY or WAYLAND_DISPLAY set,
and the display reachable?). Conversions from the command line need none:
</source>
        <translation>%1: no se encontró ninguna pantalla, así que la ventana no puede abrirse (¿está definido
DISPLAY o WAYLAND_DISPLAY y la pantalla es accesible?). Las conversiones desde la línea de
órdenes no la necesitan:
</translation>
    </message>
    <message>
        <source>Run &apos;%1 --help&apos; for more.
</source>
        <translation>Más información con &apos;%1 --help&apos;.
</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>sin respuesta en %1 s</translation>
    </message>
    <message>
        <source>it closed the connection</source>
        <translation>cerró la conexión</translation>
    </message>
    <message>
        <source>it answered &quot;%1&quot;</source>
        <translation>respondió «%1»</translation>
    </message>
    <message>
        <source>The open Tolbex window did not take the files: %1</source>
        <translation>La ventana de Tolbex abierta no aceptó los archivos: %1</translation>
    </message>
    <message>
        <source>Cancelled by %1: %2 was not converted</source>
        <translation>Cancelado por %1: %2 no se ha convertido</translation>
    </message>
    <message>
        <source>argument %1 %2 is not used: no form reads it there (--help shows the forms); converting without it</source>
        <translation>el argumento %1 %2 no se usa: ninguna forma lo lee ahí (--help muestra las formas); se convierte sin él</translation>
    </message>
    <message>
        <source>print this text</source>
        <translation>mostrar este texto</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>mostrar la versión</translation>
    </message>
    <message>
        <source>After -- every word is a file name.
</source>
        <translation>Tras --, cada palabra es un nombre de archivo.
</translation>
    </message>
    <message>
        <source>INPUT is a GIF, BMP, JPEG or PNG file.
</source>
        <translation>INPUT es un archivo GIF, BMP, JPEG o PNG.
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
        <translation>Las imágenes llevan el nombre de INPUT y se numeran desde 1, con tantas cifras como tenga
el número de fotogramas: anim_1.png ... anim_8.png, o anim_01.png ... anim_12.png.
Una conversión desde la línea de órdenes no muestra ninguna ventana ni pregunta nada:
escribe su progreso y sus mensajes en la salida de error y termina con el estado 0 si la
conversión ha salido bien, 1 si ha fallado, 2 si se ha rechazado la línea de órdenes, y
128 + el número de la señal si SIGINT (130), SIGTERM (143) o SIGHUP (129) la cancelaron.
Una salida nombrada en la línea de órdenes (el archivo AVI, o la carpeta de las imágenes)
se sustituye si existe; las salidas que el programa nombra por sí mismo, no.
El vídeo tiene la velocidad de fotogramas propia del formato AVI (25 por segundo) y su
codificador, y la calidad y la carpeta de salida elegidas en las Opciones de la ventana.
</translation>
    </message>
    <message>
        <source>Too many arguments (%1): the forms take at most %2 (--help shows them)</source>
        <translation>Demasiados argumentos (%1): las formas admiten como máximo %2 (--help las muestra)</translation>
    </message>
    <message>
        <source> (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)</source>
        <translation> (una conversión necesita un archivo GIF, BMP, JPEG o PNG existente; --help muestra las formas)</translation>
    </message>
    <message>
        <source>; a conversion needs a GIF, BMP, JPEG or PNG file (--help shows the forms)</source>
        <translation>; una conversión necesita un archivo GIF, BMP, JPEG o PNG (--help muestra las formas)</translation>
    </message>
    <message>
        <source>No such input file: &quot;%1&quot;</source>
        <translation>No existe el archivo de entrada: «%1»</translation>
    </message>
    <message>
        <source>unknown option %1 (--help shows the forms; after -- every word is a file)</source>
        <translation>opción desconocida %1 (--help muestra las formas; tras --, cada palabra es un archivo)</translation>
    </message>
</context>
<context>
    <name>tolbex::DesktopShell</name>
    <message>
        <source>No file manager could be started to open this folder. Open it yourself:</source>
        <translation>No se pudo iniciar ningún gestor de archivos para abrir esta carpeta. Ábrala usted mismo:</translation>
    </message>
    <message>
        <source>No web browser could be started to open this page. Open it yourself:</source>
        <translation>No se pudo iniciar ningún navegador web para abrir esta página. Ábrala usted mismo:</translation>
    </message>
    <message>
        <source>There is no folder to open.</source>
        <translation>No hay ninguna carpeta que abrir.</translation>
    </message>
    <message>
        <source>The folder does not exist (any more), so it cannot be opened:</source>
        <translation>La carpeta no existe (o ya no existe), así que no se puede abrir:</translation>
    </message>
</context>
<context>
    <name>tolbex::LogoPainter</name>
    <message>
        <source>Not converted: &quot;Use custom logo&quot; is ticked, but no logo picture is chosen.</source>
        <translation>No convertido: «Usar un logotipo propio» está marcado, pero no se ha elegido ninguna imagen de logotipo.</translation>
    </message>
    <message>
        <source>Not converted: the logo picture cannot be used.</source>
        <translation>No convertido: no se puede usar la imagen del logotipo.</translation>
    </message>
</context>
<context>
    <name>tolbex::OutputClash</name>
    <message>
        <source>Two tasks would write the same output file:
%1

%2 and %3

Please give one of them another title or output folder.</source>
        <translation>Dos tareas escribirían el mismo archivo de salida:
%1

%2 y %3

Asigne a una de ellas otro título u otra carpeta de salida.</translation>
    </message>
</context>
<context>
    <name>tolbex::RunLimits</name>
    <message>
        <source>%1 cannot be converted with its settings:
%2

Please change them in &quot;More info...&quot;.</source>
        <translation>%1 no se puede convertir con esta configuración:
%2

Cámbiela en «Detalles...».</translation>
    </message>
</context>
<context>
    <name>tolbex::RunSummary</name>
    <message>
        <source>Click [Yes] to open the folder of the output file.</source>
        <translation>Pulse [Sí] para abrir la carpeta del archivo de salida.</translation>
    </message>
    <message>
        <source>Convert successfully.</source>
        <translation>Conversión correcta.</translation>
    </message>
    <message>
        <source>%1 of %2 checked file was not converted.</source>
        <translation>No se convirtió %1 de %2 archivo marcado.</translation>
    </message>
    <message>
        <source>%1 of %2 checked files were not converted.</source>
        <translation>No se convirtieron %1 de %2 archivos marcados.</translation>
    </message>
    <message>
        <source>Conversion failed!</source>
        <translation>¡La conversión ha fallado!</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Mensaje de error:</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 converted</source>
        <translation>Cancelado: %1 de %2 convertidos</translation>
    </message>
    <message>
        <source>Finished: %1 of %2 converted</source>
        <translation>Terminado: %1 de %2 convertidos</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 con error</translation>
    </message>
    <message>
        <source>, %1 skipped (the output exists)</source>
        <translation>, %1 omitidos (la salida existe)</translation>
    </message>
    <message>
        <source>... and %1 more, each with its reason in its row</source>
        <translation>... y %1 más, cada uno con su motivo en su fila</translation>
    </message>
    <message>
        <source>task %1</source>
        <translation>tarea %1</translation>
    </message>
</context>
<context>
    <name>tolbex::TAboutForm</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>GIF to AVI Converter</source>
        <translation>Conversor de GIF a AVI</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law and international treaties. Copying or distributing it, or any part of it, without permission is prohibited by law.</source>
        <translation>Advertencia: este programa está protegido por derechos de autor y tratados internacionales. Se prohíbe copiarlo o distribuirlo, total o parcialmente, sin permiso.</translation>
    </message>
    <message>
        <source>Support: </source>
        <translation>Soporte: </translation>
    </message>
    <message>
        <source>Ver %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Copyright © 2026 %1. All rights reserved.</source>
        <translation>Copyright © 2026 %1. Todos los derechos reservados.</translation>
    </message>
</context>
<context>
    <name>tolbex::TBaseUIForm</name>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>tolbex::TButtonEdit</name>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
</context>
<context>
    <name>tolbex::TGSProj</name>
    <message>
        <source>Not converted: %1 (the task of &quot;%2&quot;)</source>
        <translation>No convertido: %1 (la tarea de «%2»)</translation>
    </message>
    <message>
        <source>Not converted: the &quot;Output&quot; box names no folder. Choose the folder for the output files, or tick &quot;Use input path&quot;.</source>
        <translation>No convertido: el cuadro «Salida» no indica ninguna carpeta. Elija la carpeta de los archivos de salida o marque «Carpeta origen».</translation>
    </message>
</context>
<context>
    <name>tolbex::TImage</name>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: %2</source>
        <translation>No se puede cargar la imagen «%1»: %2</translation>
    </message>
</context>
<context>
    <name>tolbex::TLanguage</name>
    <message>
        <source>Load language failed, please check!</source>
        <translation>No se pudo cargar el archivo de idioma. Compruébelo.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>tolbex::TMainForm</name>
    <message>
        <source>Converting %1: %2%</source>
        <translation>Convirtiendo %1: %2 %</translation>
    </message>
    <message>
        <source>Please select gif files you want to convert.</source>
        <translation>Marque los archivos GIF que desea convertir.</translation>
    </message>
    <message>
        <source>Please add gif files you want to convert.</source>
        <translation>Añada los archivos GIF que desea convertir.</translation>
    </message>
    <message>
        <source>Cancel conversion now?</source>
        <translation>¿Cancelar la conversión ahora?</translation>
    </message>
    <message>
        <source>Conversion cancelled</source>
        <translation>Conversión cancelada</translation>
    </message>
    <message>
        <source>Task %1 of %2</source>
        <translation>Tarea %1 de %2</translation>
    </message>
    <message>
        <source>Converting, %1%</source>
        <translation>Convirtiendo, %1 %</translation>
    </message>
    <message>
        <source>Converted %1 to %2</source>
        <translation>%1 convertido en %2</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Convertido</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>No convertido: %1</translation>
    </message>
    <message>
        <source>Not converted: the output file must be an AVI file (.avi): %1</source>
        <translation>No convertido: el archivo de salida debe ser un archivo AVI (.avi): %1</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Quitar todo</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>&amp;Check / Uncheck all</source>
        <translation>(Des)&amp;marcar todo</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Progreso de la conversión</translation>
    </message>
    <message>
        <source>&amp;Output</source>
        <translation>&amp;Salida</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleccionar la carpeta de salida</translation>
    </message>
    <message>
        <source>Find target</source>
        <translation>Ver destino</translation>
    </message>
    <message>
        <source>&amp;Title</source>
        <translation>&amp;Título</translation>
    </message>
    <message>
        <source>&amp;Use input path</source>
        <translation>&amp;Carpeta origen</translation>
    </message>
    <message>
        <source>More info...</source>
        <translation>Detalles...</translation>
    </message>
    <message>
        <source>&amp;Format</source>
        <translation>&amp;Formato</translation>
    </message>
    <message>
        <source>&amp;Image</source>
        <translation>&amp;Imagen</translation>
    </message>
    <message>
        <source>&amp;Quality</source>
        <translation>C&amp;alidad</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>&amp;Batch extract</source>
        <translation>&amp;Extraer todo</translation>
    </message>
    <message>
        <source>Extract image serial</source>
        <translation>Extraer imágenes</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Help Content</source>
        <translation>Contenido de la ayuda</translation>
    </message>
    <message>
        <source>Support Center</source>
        <translation>Centro de soporte</translation>
    </message>
    <message>
        <source>Locate log file</source>
        <translation>Mostrar el archivo de registro</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>Apply default setting to current output setting?</source>
        <translation>¿Aplicar la configuración predeterminada a la configuración de salida actual?</translation>
    </message>
    <message>
        <source>All support files</source>
        <translation>Todos los archivos compatibles</translation>
    </message>
    <message>
        <source>GIF files</source>
        <translation>Archivos GIF</translation>
    </message>
    <message>
        <source>Remove selected tasks now?</source>
        <translation>¿Quitar ahora las tareas seleccionadas?</translation>
    </message>
    <message>
        <source>Remove all tasks now?</source>
        <translation>¿Quitar ahora todas las tareas?</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>.

The title stays &quot;%1&quot;.</source>
        <translation>.

El título sigue siendo «%1».</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Omitido</translation>
    </message>
    <message>
        <source>Skipped: its output exists and was kept</source>
        <translation>Omitido: la salida ya existe y se ha conservado</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Sin empezar</translation>
    </message>
    <message>
        <source>Not started: the run ended before it</source>
        <translation>Sin empezar: la conversión terminó antes</translation>
    </message>
    <message>
        <source>This file was not added:</source>
        <translation>Este archivo no se añadió:</translation>
    </message>
    <message>
        <source>%1 files were not added:</source>
        <translation>No se añadieron %1 archivos:</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... y %1 más</translation>
    </message>
    <message>
        <source>Conversion failed: %1</source>
        <translation>La conversión ha fallado: %1</translation>
    </message>
    <message>
        <source>Not converted: %1 exists. Name the folder as the output to replace the pictures.</source>
        <translation>No convertido: %1 ya existe. Indique la carpeta como salida para sustituir las imágenes.</translation>
    </message>
    <message>
        <source>Not converted: %1 and %2 more of its pictures exist. Name the folder as the output to replace the pictures.</source>
        <translation>No convertido: %1 y otras %2 de sus imágenes ya existen. Indique la carpeta como salida para sustituir las imágenes.</translation>
    </message>
    <message>
        <source>Not converted: %1 exists. Name it as the output to replace it.</source>
        <translation>No convertido: %1 ya existe. Indíquelo como salida para sustituirlo.</translation>
    </message>
    <message>
        <source>Settings not saved: %1</source>
        <translation>Configuración no guardada: %1</translation>
    </message>
    <message>
        <source>Cut short</source>
        <translation>Incompleto</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
</context>
<context>
    <name>tolbex::TOpenPictureDialog</name>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
</context>
<context>
    <name>tolbex::TOverwriteForm</name>
    <message>
        <source>File &quot;%1&quot; already exists, overwrite it?</source>
        <translation>El archivo «%1» ya existe. ¿Sobrescribirlo?</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; and %2 more %3 of this series already exist, overwrite them?</source>
        <translation>El archivo «%1» y %2 %3 más de esta serie ya existen. ¿Sobrescribirlos?</translation>
    </message>
    <message>
        <source>Confirm Overwrite</source>
        <translation>Confirmar sobrescritura</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes to all</source>
        <translation>Sí a todo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>imagen</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>imágenes</translation>
    </message>
</context>
<context>
    <name>tolbex::TPicturePreview</name>
    <message>
        <source>No preview: the file is large</source>
        <translation>Sin vista previa: el archivo es grande</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>1 frame</source>
        <translation>1 fotograma</translation>
    </message>
    <message>
        <source>%1 frames</source>
        <translation>%1 fotogramas</translation>
    </message>
    <message>
        <source>No preview: not a picture that can be read</source>
        <translation>Sin vista previa: no es una imagen legible</translation>
    </message>
</context>
<context>
    <name>tolbex::TPreviewPlayer</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Preview picture</source>
        <translation>Imagen de vista previa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Prior frame</source>
        <translation>Fotograma anterior</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Fotograma siguiente</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Sin imagen</translation>
    </message>
    <message>
        <source>Still picture</source>
        <translation>Imagen fija</translation>
    </message>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Fotograma %1 de %2</translation>
    </message>
</context>
<context>
    <name>tolbex::TTaskListView</name>
    <message>
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Frame count</source>
        <translation>Fotogramas</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Drag and drop your files here</source>
        <translation>Arrastre y suelte sus archivos aquí</translation>
    </message>
</context>
<context>
    <name>tolbex::TVOptionsForm</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Default output setting</source>
        <translation>Configuración de salida predeterminada</translation>
    </message>
    <message>
        <source>Video format</source>
        <translation>Formato de vídeo</translation>
    </message>
    <message>
        <source>Video quality</source>
        <translation>Calidad de vídeo</translation>
    </message>
    <message>
        <source>Video bitrate</source>
        <translation>Tasa de bits</translation>
    </message>
    <message>
        <source>kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Formato de imagen</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Calidad de imagen</translation>
    </message>
    <message>
        <source>Same as input .gif file</source>
        <translation>La del archivo .gif de origen</translation>
    </message>
    <message>
        <source>Output directory</source>
        <translation>Carpeta de salida</translation>
    </message>
    <message>
        <source>Specified directory</source>
        <translation>Carpeta indicada</translation>
    </message>
    <message>
        <source>Preview loop</source>
        <translation>Vista en bucle</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleccionar la carpeta de salida</translation>
    </message>
    <message>
        <source>Go on after a failed file</source>
        <translation>Seguir tras un error</translation>
    </message>
    <message>
        <source>When a file of a run fails, go on with the next one instead of stopping the run</source>
        <translation>Si un archivo falla, seguir con el siguiente en lugar de detener la conversión</translation>
    </message>
</context>
<context>
    <name>tolbex::TVOutputInfoForm</name>
    <message>
        <source>Audio File(*.mp3;*.wav;*.wma) (*.mp3 *.wav *.wma)</source>
        <translation>Archivo de audio (*.mp3 *.wav *.wma)</translation>
    </message>
    <message>
        <source>Image files (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;All(*.*) (*)</source>
        <translation>Archivos de imagen (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Output setting</source>
        <translation>Configuración de salida</translation>
    </message>
    <message>
        <source>Apply to all tasks</source>
        <translation>Aplicar a todas las tareas</translation>
    </message>
    <message>
        <source>Output settings</source>
        <translation>Configuración de salida</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logotipo</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Bucle</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Size preset</source>
        <translation>Tamaño predefinido</translation>
    </message>
    <message>
        <source>Video bitrate (kbps)</source>
        <translation>Tasa de bits de vídeo (kbit/s)</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Output duration</source>
        <translation>Duración de salida</translation>
    </message>
    <message>
        <source>Replay times</source>
        <translation>Repeticiones</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Códec</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Fotogramas/s</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>1/4 Original size</source>
        <translation>1/4 tamaño original</translation>
    </message>
    <message>
        <source>1/2 Original size</source>
        <translation>1/2 tamaño original</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>Tamaño original</translation>
    </message>
    <message>
        <source>2x Original size</source>
        <translation>2× tamaño original</translation>
    </message>
    <message>
        <source>3x Original size</source>
        <translation>3× tamaño original</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Tasa de bits</translation>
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
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Background music</source>
        <translation>Música de fondo</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Música</translation>
    </message>
    <message>
        <source>Single Channel</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Double Channel</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canales</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Muestreo</translation>
    </message>
    <message>
        <source>hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>Use custom logo</source>
        <translation>Usar un logotipo propio</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Arriba izq.</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Arriba der.</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Abajo izq.</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Abajo der.</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>MarginX</source>
        <translation>Margen X</translation>
    </message>
    <message>
        <source>MarginY</source>
        <translation>Margen Y</translation>
    </message>
    <message>
        <source>Note: Logo setting will take effect to all tasks</source>
        <translation>Nota: la configuración del logotipo se aplica a todas las tareas</translation>
    </message>
    <message>
        <source>Loop (specify output duration)</source>
        <translation>Bucle (duración)</translation>
    </message>
    <message>
        <source>Loop (specify replay times)</source>
        <translation>Bucle (repeticiones)</translation>
    </message>
    <message>
        <source>No loop</source>
        <translation>Sin bucle</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Custom</source>
        <comment>background colour</comment>
        <translation>Otro</translation>
    </message>
    <message>
        <source>The output duration must be longer than 00:00:00.000.</source>
        <translation>La duración de salida debe ser mayor que 00:00:00.000.</translation>
    </message>
</context>
</TS>
