#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds CA Lutora (Release), installs the
# VST3 and VST2 plug-ins into ~/.vst3 and ~/.vst, and renders the demo through the VST3.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/build.sh build Release

artefacts=build/plugin/LutoraPlugin_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/CA Lutora.vst3"
cp -r "$artefacts/VST3/CA Lutora.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/libCA Lutora.so" "$HOME/.vst/CA Lutora.so"
echo "Installed $HOME/.vst3/CA Lutora.vst3 and $HOME/.vst/CA Lutora.so"

# Factory presets go where the plug-in looks for them (CA_PROGRAM_FILES_DIR moves the root).
factory="${CA_PROGRAM_FILES_DIR:-/usr/local/share}/Corvella Audio/Presets/CA Lutora"
as_owner=()
if [ "$(id -u)" -ne 0 ] && ! mkdir -p "$factory" 2>/dev/null; then
    as_owner=(sudo)
fi
"${as_owner[@]}" mkdir -p "$factory"
"${as_owner[@]}" cp resources/presets/*.xml "$factory/"
echo "Installed $(ls resources/presets/*.xml | wc -l) factory presets into $factory"

mkdir -p out
render=build/tools/render/lutora-render
"$render" --write-demo out/demo-pickup.wav
"$render" --plugin "$HOME/.vst3/CA Lutora.vst3" out/demo-pickup.wav out/demo-lutora.wav
echo "Listen: out/demo-pickup.wav (pickup in) and out/demo-lutora.wav (CA Lutora out)"
