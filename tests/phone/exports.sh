#!/usr/bin/env bash
# libglyphmoor.so defines for its loader JNI_OnLoad and the natives of the
# Java host and view classes, and nothing else.
#   exports.sh NM LIBRARY
set -uo pipefail
nm=$1 library=$2
symbols=$("$nm" -D --defined-only "$library" | awk '{print $NF}')
[ -n "$symbols" ] || { echo "FAIL: no dynamic symbols in $library"; exit 1; }
others=$(echo "$symbols" | grep -v -e '^JNI_OnLoad$' -e '^Java_org_veltrin_glyphmoor_')
[ -z "$others" ] || { echo "FAIL: exported besides the JNI symbols:"; echo "$others" | head -20; exit 1; }
for native in Glyphmoor_didRecvMessage Glyphmoor_didOpen Glyphmoor_didClose \
    Glyphmoor_applicationDidEnterBackground Glyphmoor_applicationDidEnterForground \
    Glyphmoor_alertViewDidDismiss GlyphmoorView_start GlyphmoorView_frame \
    GlyphmoorView_touchBegan GlyphmoorView_touchMoved GlyphmoorView_touchEnded \
    GlyphmoorView_touchCancelled GlyphmoorView_backKey GlyphmoorView_pause \
    GlyphmoorView_resume GlyphmoorView_insertText GlyphmoorView_isTextShown; do
    echo "$symbols" | grep -qx "Java_org_veltrin_glyphmoor_$native" || {
        echo "FAIL: $native is not exported"; exit 1; }
done
echo "$symbols" | grep -qx JNI_OnLoad || { echo "FAIL: no JNI_OnLoad"; exit 1; }
echo "$(echo "$symbols" | wc -l) symbols, all JNI"
