/*
 * Builds tagged image records from field texts and turns byte vectors into strings.
 */
#include "support/image_records.h"

namespace lathmere::test {

fixture_record tagged_image(int type, const std::string& width, const std::string& height, const std::string& cga,
                            const std::string& data, const std::string& field12, const std::vector<tagged_field>& extra) {
    // Field 2 always comes first. A "-" as any value leaves that field out, which tests use to
    // make fields missing.
    std::vector<tagged_field> fields = {{2, "01"}};
    for (const auto& [number, value] : std::vector<tagged_field>{{6, width}, {7, height}, {11, cga}, {12, field12}})
        if (value != "-") fields.push_back({number, value});
    fields.insert(fields.end(), extra.begin(), extra.end());
    // The data goes last, in field 999, after any extra fields.
    if (data != "-") fields.push_back({999, data});
    return {type, 1, tagged_record(type, fields)};
}

std::string as_string(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace lathmere::test
