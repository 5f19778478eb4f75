/* nettoyer: cleans a browser session file kept in the mozLz4 container.
 *
 * void nettoyer_moz_file(const void *path_bytes, int32_t byte_length);
 *
 *   path_bytes   address of the session file's path as UTF-16LE code
 *                units, without a terminator.
 *   byte_length  number of bytes at path_bytes. The path is the first
 *                byte_length / 2 code units; an odd last byte is ignored,
 *                and 1 or less (zero and negative included) is the empty
 *                path. A path is cut at its first NUL code unit.
 *
 * The file is only read. The call writes three files beside it, named by
 * appending a suffix to the whole path:
 *   path + ".decompress.txt"         the unpacked session text,
 *   path + ".decompress.delete.txt"  the cleaned session as indented JSON,
 *   path + ".compress.txt"           that text packed again.
 * The cleaned session keeps only the root's "windows", "version" and
 * "global", only the "tabs" of each window, and only the pinned tabs.
 *
 * The call returns nothing and never lets an error out: when it ends early
 * it leaves the files it wrote before the failure, and the caller learns
 * the outcome from the files alone. A missing path, or one naming a
 * directory, returns at once and writes nothing.
 *
 * On Windows the function is exported by this bare name, undecorated, on
 * both widths. The declaration reads, by platform:
 *   32-bit Windows   void __stdcall nettoyer_moz_file(const void *, int32_t);
 *                    (the standard calling convention: the callee removes
 *                    its 8 bytes of arguments)
 *   64-bit Windows   void nettoyer_moz_file(const void *, int32_t);
 *                    (x64 has one calling convention; __stdcall, which a
 *                    host's own declaration may keep, means nothing there)
 *   elsewhere        void nettoyer_moz_file(const void *, int32_t);
 *                    (the platform's C convention)
 */
#ifndef NETTOYER_H
#define NETTOYER_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(NETTOYER_BUILDING)
#    define NETTOYER_API __declspec(dllexport)
#  else
#    define NETTOYER_API __declspec(dllimport)
#  endif
#  if defined(_WIN64)
#    define NETTOYER_CALL
#  else
#    define NETTOYER_CALL __stdcall
#  endif
#else
#  if defined(NETTOYER_BUILDING)
#    define NETTOYER_API __attribute__((visibility("default")))
#  else
#    define NETTOYER_API
#  endif
#  define NETTOYER_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

NETTOYER_API void NETTOYER_CALL nettoyer_moz_file(const void *path_bytes, int32_t byte_length);

#ifdef __cplusplus
}
#endif

#endif /* NETTOYER_H */
