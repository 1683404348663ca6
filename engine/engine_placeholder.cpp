// Placeholder so the archive has a member before the first engine source lands.
