/* A host built the way a user builds one: against the installed header and
 * library, found through pkg-config. It cleans the session file named on
 * its command line (an ASCII path, widened to the UTF-16 the export takes). */
#include <nettoyer.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: installed_host FILE\n");
        return 2;
    }
    uint16_t units[4096];
    const size_t length = strlen(argv[1]);
    if (length > sizeof units / sizeof units[0]) return 2;
    for (size_t i = 0; i < length; ++i) units[i] = (unsigned char)argv[1][i];
    nettoyer_moz_file(units, (int32_t)(length * 2));
    return 0;
}
