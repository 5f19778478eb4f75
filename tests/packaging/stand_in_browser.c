/* A stand-in for the browser that `nettoyerw.exe start` starts: it writes
 * the words it was given, one a line, to words.txt beside itself, and
 * copies the session file of the profile after its --profile to
 * seen.jsonlz4 there, as the browser would find it. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char **argv) {
    char here[MAX_PATH], words[MAX_PATH + 16], seen[MAX_PATH + 16], session[MAX_PATH + 32];
    DWORD length = GetModuleFileNameA(NULL, here, MAX_PATH);
    while (length > 0 && here[length - 1] != '\\') --length;
    here[length] = '\0';
    snprintf(words, sizeof words, "%swords.txt", here);
    snprintf(seen, sizeof seen, "%sseen.jsonlz4", here);
    FILE *out = fopen(words, "w");
    if (out == NULL) return 1;
    for (int i = 1; i < argc; ++i) {
        fprintf(out, "%s\n", argv[i]);
        if (strcmp(argv[i], "--profile") == 0 && i + 1 < argc) {
            snprintf(session, sizeof session, "%s\\sessionstore.jsonlz4", argv[i + 1]);
            CopyFileA(session, seen, FALSE);
        }
    }
    return fclose(out) == 0 ? 0 : 1;
}
