// Placeholder so the archive has a member before the first real source lands.
