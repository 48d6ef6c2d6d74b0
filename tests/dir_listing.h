// The names in a folder, for tests that look at what a run left behind.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

// Every entry but "." and "..", sorted; nothing for a folder that cannot be read.
inline std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
