#pragma once
// The enemies' data tables under assets/Data, read once per loaded file: the resource cache hands
// back the same document until it is cleared (a new scene root, a test's own assets).
#include <memory>

#include <pugixml.hpp>

#include "platform/Resources.h"

namespace enemydata {

template <class T>
const T& cached(const char* path, T (*parse)(const pugi::xml_document&)) {
    static std::shared_ptr<const pugi::xml_document> source;
    static T parsed;
    std::shared_ptr<const pugi::xml_document> doc = eng::Resources::loadXml(path);
    if (doc != source) {
        source = doc;
        parsed = doc ? parse(*doc) : T{};
    }
    return parsed;
}

}  // namespace enemydata
