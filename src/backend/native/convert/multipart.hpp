#pragma once
// Entities made of several pieces, each drawn as a multi-part geometry whatever the options say:
// an MLINE as one line per multiline element, a MULTILEADER as one line per leader line (with
// the landing), a polyface mesh as one polygon per face. Breaks, caps, fills, content and edge
// visibility are not evaluated.

#include "converter_records.hpp"
#include "entities/mline.hpp"
#include "entities/multileader.hpp"
#include "entities/polyface_mesh.hpp"

namespace tolvane {

EntityConversion convert_mline(const quillmar::MLine& mline, const InsertContext& context);
EntityConversion convert_multileader(const quillmar::MultiLeader& leader, const InsertContext& context);
EntityConversion convert_polyface_mesh(const quillmar::PolyfaceMesh& mesh, const InsertContext& context);

}  // namespace tolvane
