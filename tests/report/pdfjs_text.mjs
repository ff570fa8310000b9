// Prints the text pdf.js's text layer holds for each page of a PDF, a line
// per line of text (an item that ends one): pdfjs_text.mjs PDFJS_DIR FILE
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [pdfjsDir, file] = process.argv.slice(2);
const pdfjs = await import(pathToFileURL(join(pdfjsDir, "node_modules/pdfjs-dist/legacy/build/pdf.mjs")).href);
const document = await pdfjs.getDocument({ data: new Uint8Array(readFileSync(file)), useSystemFonts: false,
                                           isEvalSupported: false, verbosity: 0 }).promise;
let out = "";
for (let p = 1; p <= document.numPages; ++p) {
  const page = await document.getPage(p);
  // As the viewer's text layer asks for it (web/text_layer_builder.js).
  const content = await page.getTextContent({ includeMarkedContent: true, disableNormalization: true });
  for (const item of content.items) {
    if (item.str === undefined) continue; // a marked-content bracket
    out += item.str + (item.hasEOL ? "\n" : "");
  }
  out += "\n";
}
process.stdout.write(out);
