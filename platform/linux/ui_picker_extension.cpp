/*
 * Finds the extension to add by walking the description and pattern pairs of the filter list to
 * the selected entry, then taking what follows the last dot of its first pattern. An empty result
 * or one with a wildcard falls back to the default.
 */
#include "platform/linux/ui_picker_extension.h"

#include <string.h>

// The first pattern of entry `index`, or "" when the list has no such entry.
static std::string FirstPattern(const char* list, int index)
{
    for (int entry = 0; list && *list; ++entry) {
        const char* patterns = list + strlen(list) + 1;
        // An empty pattern string stops the walk, so later entries are not reached.
        if (!*patterns) break;
        if (entry == index) return std::string(patterns, strcspn(patterns, ";"));
        list = patterns + strlen(patterns) + 1;
    }
    return std::string();
}

std::string UiAddedExtension(const char* filterList, int filterIndex, const char* defaultExtension)
{
    if (!defaultExtension) return std::string();
    std::string pattern = FirstPattern(filterList, filterIndex);
    size_t dot = pattern.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
    if (!extension.empty() && extension.find_first_of("*?") == std::string::npos) return extension;
    return defaultExtension;
}
