// A library a user might name in LD_PRELOAD: if a program loads it, it writes down the
// capabilities that program holds (to the file PRELOAD_RECORD names).

#include <cstdio>
#include <cstdlib>
#include <cstring>

__attribute__((constructor)) static void RecordCapabilities() {
    const char *path = std::getenv("PRELOAD_RECORD");
    if (!path) return;
    FILE *status = std::fopen("/proc/self/status", "r");
    FILE *record = std::fopen(path, "w");
    char line[256];
    while (status && record && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "Cap", 3) == 0) std::fputs(line, record);
    if (status) std::fclose(status);
    if (record) std::fclose(record);
}
