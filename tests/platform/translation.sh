#!/usr/bin/env bash
# usage: translation.sh CHECK-TRANSLATION ENGLISH.txt GERMAN.txt
# The translation check passes a matching pair and the program's own tables, and refuses
# each planted fault with a line naming the id.
set -u
check=$1 english_table=$2 german_table=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '%s\n' '# English' \
    $'10\tPart %d of %s' \
    $'20\tOpen a project\\nOpen' \
    $'30\t&Print' \
    $'40\tFunction "{Name 1}" at {Time 2}' \
    $'50\tFolder C:\\\\new, 100%% done' \
    $'60\tStep %1 of %2' \
    $'70\t{Count 1} parts in %s' > "$dir/en.txt"
good=(
    $'10\tTeil %d von %s'
    $'20\tProjekt öffnen\\nÖffnen'
    $'30\t&Drucken'
    $'40\tUm {Time 2} Funktion „{Name 1}“'
    $'50\tOrdner C:\\\\Neu, 100%% fertig'  # an escaped backslash before N, not a line feed
    $'60\t%2: Schritt %1'  # positional ones may move
    $'70\t{Count 1} Teile in %s'
)
printf '%s\n' '# German' "${good[@]}" > "$dir/de.txt"
out=$(bash "$check" "$dir/en.txt" "$dir/de.txt" 2>&1) || fail "a matching pair is refused: $out"
out=$(bash "$check" "$english_table" "$german_table" 2>&1) || fail "the program's tables differ: $out"

# One fault each: the line of good that it replaces (index), the text, the id named.
cases=(
    $'0\t10\tTeil %s von %d'        # placeholders swapped
    $'0\t10\tTeil %d'               # one missing
    $'0\t10\tTeil %d von %s %s'     # one more
    $'1\t20\tProjekt öffnen'        # a part missing
    $'1\t20\tA\\nB\\nC'             # a part more
    $'2\t30\tDrucken'               # the accelerator mark lost
    $'3\t40\tFunktion {Name 1}'     # a brace placeholder missing
    $'3\t40\tFunktion {Name 1} {Zeit 2}'  # one renamed
    $'4\t50\tOrdner C:\\\\Neu, 100% fertig %d'  # a placeholder that English lacks
    $'5\t60\tSchritt %1 von 2'     # a positional one missing
    $'6\t70\tTeile in %s'          # a brace placeholder before a printf one missing
)
for c in "${cases[@]}"; do
    IFS=$'\t' read -r at id text <<<"$c"
    lines=("${good[@]}")
    lines[$at]="$id"$'\t'"$text"
    printf '%s\n' "${lines[@]}" > "$dir/bad.txt"
    if out=$(bash "$check" "$dir/en.txt" "$dir/bad.txt" 2>&1); then
        fail "id $id with \"$text\" passes"
    elif ! grep -q "id $id " <<<"$out"; then
        fail "id $id with \"$text\": the message names another id: $out"
    fi
done

# An id missing from the translation, and one that English lacks.
printf '%s\n' "${good[@]:1}" > "$dir/bad.txt"
out=$(bash "$check" "$dir/en.txt" "$dir/bad.txt" 2>&1) && fail "a missing id passes"
grep -q "id 10 has no text" <<<"$out" || fail "the missing id is not named: $out"
printf '%s\n' "${good[@]}" $'77\tNur Deutsch' > "$dir/bad.txt"
out=$(bash "$check" "$dir/en.txt" "$dir/bad.txt" 2>&1) && fail "an id without English passes"
grep -q "id 77 has no English text" <<<"$out" || fail "the id without English is not named: $out"

[ $failures -eq 0 ] && echo "translation check: all cases pass"
exit $((failures > 0))
