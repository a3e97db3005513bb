/*
 * Lists the show's nine materials as name, red, green, blue, then texture, bump and reflection map
 * names; HIEKKA alone has a map, in the reflection slot.
 */
#include "scenes.h"

std::vector<Material> showMaterials()
{
    return {
        {"BLUE MATTE", 25, 34, 214, "", "", ""},
        {"RED QUENFIL", 229, 27, 27, "", "", ""},
        {"WHITE MATTE", 229, 229, 229, "", "", ""},
        {"HIEKKA", 235, 159, 114, "", "", "STUCCO.JPG"},
        {"HIEKKA_TUMMA", 229, 133, 76, "", "", ""},
        {"PINK QUENFIL", 224, 94, 115, "", "", ""},
        {"Material #3", 255, 255, 1, "", "", ""},
        {"Material #1", 255, 1, 255, "", "", ""},
        {"Material #2", 1, 255, 255, "", "", ""},
    };
}
