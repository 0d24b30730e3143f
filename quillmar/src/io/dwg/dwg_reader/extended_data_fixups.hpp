#pragma once
// R13-R2000 records cannot hold gradient hatches or MTEXT background fills; the programs that
// save such drawings keep those settings in extended data of "ACAD" (and, for gradients, in an
// extension record). After a read of such a drawing these two passes put them back.
//
// Both read the decoded extended data (`EntityCommon.extended_data`), which the builder's
// extended-data phase fills; on entities without decoded records they change nothing. Each first
// collects what to change, then changes it through copy-on-write access by handle.

#include "document/document.hpp"

namespace quillmar {

// A solid HATCH without gradient data that carries "GradientColor1ACI" and "GradientColor2ACI"
// colour indices and an "ACAD_XREC_ROUNDTRIP..." entry in its extension dictionary becomes a
// two-colour gradient, named after the gradient that entry's extension record names ("LINEAR"
// when it names none).
void apply_hatch_gradient_fixup(Document& document);

// An MTEXT without background flags whose "ACAD" data holds an ACAD_MTEXT_BBRT ... ACAD_MTEXT_BERT
// run with non-zero flags gets that background: scale, colour, flags and transparency.
void apply_mtext_background_fixup(Document& document);

}  // namespace quillmar
