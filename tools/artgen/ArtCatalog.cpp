/*
 * Builds the catalog by letting each picture family append its entries.
 */
#include "ArtCatalog.h"

std::vector<ArtEntry> artCatalog() {
    std::vector<ArtEntry> catalog;
    addLetterArt(catalog);
    addBoardArt(catalog);
    addCharacterArt(catalog);
    addMenuArt(catalog);
    addPanelArt(catalog);
    return catalog;
}
