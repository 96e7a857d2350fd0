#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The package's copyright file (packaging/copyright) against what REUSE finds in the tree, the
# headers and .reuse/dep5: for every file, the last paragraph of the copyright file that
# matches it names the same licence and the same holders, and every licence named there has
# its text in a paragraph of its own.
# Usage: check-copyright.sh SOURCE_DIR
set -euo pipefail
cd "$1"
copyright=packaging/copyright
fail() { echo "check-copyright: $*" >&2; exit 1; }

# One line a file: path, licences, holders (each list sorted and joined by "; ").
reuse_lines=$(reuse spdx | awk '
    function join(list, n,    i, j, t, out) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && list[j - 1] > list[j]; j--) {
                t = list[j]; list[j] = list[j - 1]; list[j - 1] = t
            }
        for (i = 1; i <= n; i++) out = out (i > 1 ? "; " : "") list[i]
        return out
    }
    function flush() {
        if (file != "") print file "\t" join(licences, nl) "\t" join(holders, nh)
        nl = nh = 0
    }
    # The holders a header tags or .reuse/dep5 names (dep5 gives them bare). REUSE also
    # reports any line that starts with "Copyright" or a sign of it, such as the text of the
    # About box: those are not notices.
    function holder(text) {
        sub(/^.*<text>/, "", text); sub(/<\/text>.*$/, "", text)
        if (text ~ /^(Copyright|©|\([Cc]\))/) return
        sub(/^SPDX-[A-Za-z]+Text: */, "", text) # the tag of a header
        if (text != "") holders[++nh] = text
    }
    /^FileName: / { flush(); file = substr($0, 11); sub(/^\.\//, "", file); next }
    /^LicenseInfoInFile: / { licences[++nl] = substr($0, 20); next }
    /^FileCopyrightText: / { intext = $0 !~ /<\/text>/; holder(substr($0, 20)); next }
    intext { intext = $0 !~ /<\/text>/; holder($0) }
    END { flush() }')
[ "$(wc -l <<<"$reuse_lines")" -gt 100 ] || fail "reuse spdx listed too few files"

# One line a paragraph of the copyright file: its fields, continuation lines joined on.
paragraphs=$(awk '
    function flush() {
        if (files != "") print "F\t" files "\t" licence "\t" holders
        else if (licence != "") print "L\t\t" licence "\t" (text ? "text" : "")
        files = licence = holders = field = ""; text = 0
    }
    /^$/ { flush(); next }
    /^[^ ]/ { field = $1; value = $0; sub(/^[^:]*: */, "", value); more = 0 }
    /^ / { value = $0; sub(/^ +/, "", value); more = 1 }
    field == "Files:" { files = files (files != "" ? " " : "") value }
    field == "Copyright:" { holders = holders (holders != "" ? "; " : "") value }
    field == "License:" { if (more) text = 1; else licence = value }
    END { flush() }' "$copyright")

# The licences the files' paragraphs name, each with its text.
for licence in $(awk -F'\t' '$1 == "F" { print $3 }' <<<"$paragraphs" | sort -u); do
    awk -F'\t' -v l="$licence" '$1 == "L" && $3 == l && $4 { found = 1 } END { exit !found }' \
        <<<"$paragraphs" || fail "no paragraph gives the text of $licence"
done

# Every file, under the last paragraph whose patterns match it; in DEP-5 as in bash's
# patterns, * and ? match a slash too.
mapfile -t rules < <(awk -F'\t' '$1 == "F" { print $2 "\t" $3 "\t" $4 }' <<<"$paragraphs")
checked=0
while IFS=$'\t' read -r file licences holders; do
    found=
    for rule in "${rules[@]}"; do
        IFS=$'\t' read -r patterns licence holder <<<"$rule"
        read -ra patterns <<<"$patterns"
        for pattern in "${patterns[@]}"; do
            # shellcheck disable=SC2053 # the pattern is meant to match as a pattern
            if [[ $file == $pattern ]]; then
                found="$licence	$holder"
                break
            fi
        done
    done
    [ -n "$found" ] || fail "$file is in no paragraph of $copyright"
    [ "$found" = "$licences	$holders" ] ||
        fail "$file: $copyright says [${found/	/ | }], REUSE [$licences | $holders]"
    checked=$((checked + 1))
done <<<"$reuse_lines"
echo "check-copyright: $checked files as $copyright says"
