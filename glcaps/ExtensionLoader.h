// A small extension loader: the two queries that the Cg support check needs.
// It reads the strings of the current context at every call (no process-wide
// copy), answers false when no context is current, and never prints.
#pragma once

namespace glcaps {

// True when every blank-separated name in names is listed, as a whole word,
// in GL_EXTENSIONS followed by the window-system extension string, and every
// entry point of the named extensions that this loader knows resolves
// (GL_NV_register_combiners: 13, GL_ARB_multitexture: 34).
bool extensionsSupported(const char* names);

// True when name is a whole blank-separated word of GL_EXTENSIONS (the
// window-system string is not consulted). Empty names and names with a blank
// answer false.
bool extensionSupported(const char* name);

// Whole-word search of word in a blank-separated list. The blanks are space,
// tab and newline, and also CR, which this loader adds: a list that ends its
// lines with CR LF would otherwise glue CR to the name before it.
bool listContainsWord(const char* list, const char* word, unsigned wordLength);

}  // namespace glcaps
