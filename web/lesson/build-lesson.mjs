// build-lesson.mjs: the lesson page of the site. docs/LIGHTING.md becomes lesson.html, its
// pictures are copied beside it into lighting/, and each picture is a link that opens the demo
// page at the picture's view, as docs/lighting/views.json gives it (written with the pictures
// by scripts/update-reference-images.sh), so that every figure can be opened, turned and
// changed.
//
//   node web/lesson/build-lesson.mjs DOCS_DIR SITE_DIR
//
// The Markdown is rendered by markdown-it, from the npm registry at the version of this
// folder's lock file: the lesson is full of tables, which markdown-it renders as GitHub shows
// them and which plain CommonMark (Debian's cmark) has not, and its renderer lets each
// picture become a link. Raw HTML in the Markdown is not passed through: the page is made of
// what the Markdown says and nothing else.
//
// The equations are typeset by KaTeX (npm, at the version of the lock file too) while the page
// is built: a block of code whose language is "math" is a displayed equation, and $...$ in a
// line is math in the text. The page holds each as HTML for the eye (with KaTeX's style sheet
// and fonts, copied beside the page) and as MathML for a screen reader, and needs no script.
// TeX that KaTeX cannot read stops the build with KaTeX's message.
import { copyFile, mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import katex from 'katex';
import MarkdownIt from 'markdown-it';

const pictureFolder = 'lighting';
const katexFolder = 'katex';
const katexDist = path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules', 'katex', 'dist');

class LessonError extends Error {}

// TeX as KaTeX's HTML and MathML.
function typeset(tex, displayMode) {
  try {
    return katex.renderToString(tex, { displayMode, output: 'htmlAndMathml', throwOnError: true });
  } catch (error) {
    throw new LessonError(`the equation ${JSON.stringify(tex.trim())} cannot be typeset: ${error.message}`);
  }
}

// markdown-it's rule for $...$ in a line: the TeX between the two dollars, which has neither.
function inlineMath(state, silent) {
  if (state.src[state.pos] !== '$') return false;
  const end = state.src.indexOf('$', state.pos + 1);
  if (end < 0) return false;
  if (!silent) state.push('math_inline', 'math', 0).content = state.src.slice(state.pos + 1, end);
  state.pos = end + 1;
  return true;
}

// The page's HTML for `markdown`, with the pictures of `views` as links; resolves to
// { html, pictures: the file names of the pictures, relative to the page }.
export function renderLesson(markdown, { picture, views }) {
  const md = new MarkdownIt({ html: false });
  const { escapeHtml } = md.utils;
  const renderImage = md.renderer.rules.image;
  const pictures = [];
  md.renderer.rules.image = (tokens, index, options, env, self) => {
    const src = tokens[index].attrGet('src');
    const match = new RegExp(`^${pictureFolder}/([\\w-]+)\\.png$`).exec(src);
    const view = match && Object.hasOwn(views, match[1]) ? views[match[1]] : null;
    if (view === null) throw new LessonError(`the picture ${src} has no view in views.json`);
    pictures.push(src);
    tokens[index].attrSet('width', String(picture.width));
    tokens[index].attrSet('height', String(picture.height));
    return `<a class="view" href="${escapeHtml(view)}" title="Open this view in the demo">` +
           `${renderImage(tokens, index, options, env, self)}</a>`;
  };
  // A block of code scrolls sideways where the column is narrower than its lines: it takes the
  // focus, so that the keyboard can scroll it too; so does a displayed equation.
  for (const rule of ['fence', 'code_block']) {
    const render = md.renderer.rules[rule];
    md.renderer.rules[rule] = (tokens, index, ...rest) => {
      if (rule === 'fence' && tokens[index].info.trim() === 'math') {
        return `<div class="math" tabindex="0">${typeset(tokens[index].content, true)}</div>\n`;
      }
      return render(tokens, index, ...rest).replace(/^<pre\b/, '<pre tabindex="0"');
    };
  }
  md.inline.ruler.after('escape', 'math_inline', inlineMath);
  md.renderer.rules.math_inline = (tokens, index) => typeset(tokens[index].content, false);
  const body = md.render(markdown);
  const unused = Object.keys(views).filter((name) => !pictures.includes(`${pictureFolder}/${name}.png`));
  if (unused.length > 0) throw new LessonError(`views.json has views the page does not show: ${unused.join(', ')}`);
  const title = /^# (.+)$/m.exec(markdown)?.[1] ?? 'Phong lighting';
  const html = `<!doctype html>
<!-- lesson.html: written by web/lesson/build-lesson.mjs from docs/LIGHTING.md; edit that. -->
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>${escapeHtml(title)} \u2013 Phong Demo</title>
  <link rel="icon" href="data:,">
  <link rel="stylesheet" href="${katexFolder}/katex.min.css">
  <link rel="stylesheet" href="lesson.css">
</head>
<body>
  <nav><a href="index.html">\u2190 The demo</a></nav>
  <main>
${body}  </main>
  <footer><a href="index.html">\u2190 The demo</a></footer>
</body>
</html>
`;
  return { html, pictures };
}

// KaTeX's style sheet and the fonts it names first, which every browser that runs the demo
// reads (WOFF2).
async function copyKatex(folder) {
  await mkdir(path.join(folder, 'fonts'), { recursive: true });
  await copyFile(path.join(katexDist, 'katex.min.css'), path.join(folder, 'katex.min.css'));
  const fonts = (await readdir(path.join(katexDist, 'fonts'))).filter((name) => name.endsWith('.woff2'));
  await Promise.all(fonts.map((name) => copyFile(path.join(katexDist, 'fonts', name), path.join(folder, 'fonts', name))));
}

// Writes DOCS_DIR/LIGHTING.md into SITE_DIR as lesson.html, with lesson.css and the pictures.
export async function buildLesson(docsDir, siteDir) {
  const markdown = await readFile(path.join(docsDir, 'LIGHTING.md'), 'utf8');
  const manifest = JSON.parse(await readFile(path.join(docsDir, pictureFolder, 'views.json'), 'utf8'));
  const { html, pictures } = renderLesson(markdown, manifest);
  await mkdir(path.join(siteDir, pictureFolder), { recursive: true });
  await Promise.all(pictures.map((file) => copyFile(path.join(docsDir, file), path.join(siteDir, file))));
  const here = path.dirname(fileURLToPath(import.meta.url));
  await copyFile(path.join(here, 'lesson.css'), path.join(siteDir, 'lesson.css'));
  await copyKatex(path.join(siteDir, katexFolder));
  await writeFile(path.join(siteDir, 'lesson.html'), html);
}

// As a command.
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 4) {
    console.error('usage: node build-lesson.mjs DOCS_DIR SITE_DIR');
    process.exit(2);
  }
  try {
    await buildLesson(process.argv[2], process.argv[3]);
  } catch (error) {
    console.error(`build-lesson: ${error.message}`);
    process.exit(1);
  }
}
