# Makes the Spanish user's guide: each docs/guia/*.md as an HTML page (with
# cmark), the links between pages pointing at the pages, and the pictures
# it shows copied into imagenes/. Run as a script:
#   cmake -DSOURCE=docs/guia -DSCREENSHOTS=docs/screenshots -DOUT=<folder> [-DCMARK=<cmark>] -P MakeGuide.cmake
# Without cmark the Markdown files are copied as they are, and the pictures
# beside them the same way.
file(GLOB pages RELATIVE ${SOURCE} ${SOURCE}/*.md)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/imagenes)
set(pictures)
foreach(page IN LISTS pages)
  file(READ ${SOURCE}/${page} markdown)
  string(REGEX MATCHALL "\\.\\./screenshots/[A-Za-z0-9._-]+\\.png" shown "${markdown}")
  list(APPEND pictures ${shown})
  string(REPLACE "../screenshots/" "imagenes/" markdown "${markdown}")
  string(REGEX REPLACE "\\.md$" "" name ${page})
  if(NOT CMARK)
    file(WRITE ${OUT}/${page} "${markdown}")
    continue()
  endif()
  string(REGEX REPLACE "\\]\\(([a-z-]+)\\.md\\)" "](\\1.html)" markdown "${markdown}")
  file(WRITE ${OUT}/${name}.md.tmp "${markdown}")
  execute_process(COMMAND ${CMARK} --to html ${OUT}/${name}.md.tmp
                  OUTPUT_VARIABLE body RESULT_VARIABLE failed)
  file(REMOVE ${OUT}/${name}.md.tmp)
  if(failed)
    message(FATAL_ERROR "cmark could not read ${SOURCE}/${page}")
  endif()
  string(REGEX MATCH "<h1>([^<]*)</h1>" heading "${body}")
  set(title "${CMAKE_MATCH_1}")
  file(WRITE ${OUT}/${name}.html "<!DOCTYPE html>
<html lang=\"es-AR\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
body { font-family: \"Liberation Sans\", Arial, sans-serif; max-width: 52em; margin: 1.5em auto; padding: 0 1em;
       color: #222; line-height: 1.45; }
h1 { color: #0d8d93; border-bottom: 2px solid #0d8d93; padding-bottom: .2em; }
h2 { color: #408080; margin-top: 1.6em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #c8c0b8; padding: .35em .6em; vertical-align: top; text-align: left; }
th { background: #eae1d8; }
img { max-width: 100%; border: 1px solid #ccc; margin: .5em 0; }
code { background: #f4f0ec; padding: 0 .2em; }
</style>
</head>
<body>
${body}</body>
</html>
")
endforeach()
list(REMOVE_DUPLICATES pictures)
foreach(picture IN LISTS pictures)
  get_filename_component(file ${picture} NAME)
  if(NOT EXISTS ${SCREENSHOTS}/${file})
    message(FATAL_ERROR "The guide shows ${file}, which is not in ${SCREENSHOTS}")
  endif()
  file(COPY ${SCREENSHOTS}/${file} DESTINATION ${OUT}/imagenes)
endforeach()
