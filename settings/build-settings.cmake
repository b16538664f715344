# Settings of the build. Deployments override them on the cmake command line (-DSKIRMORA_MAKER_NAME=...).
# The defaults name the project and its public page; the lines a company's imprint needs (address,
# telephone, support address, VAT number) are empty, and an empty setting leaves its line out.
set(SKIRMORA_MAKER_NAME     "The Skirmora Team"       CACHE STRING "Author shown in the credits and imprint")
set(SKIRMORA_MAKER_COMPANY  "The Skirmora Project"    CACHE STRING "Company line of the imprint")
set(SKIRMORA_MAKER_ADDRESS  ""                        CACHE STRING "Postal address of the imprint (empty: no line)")
set(SKIRMORA_MAKER_PHONE    ""                        CACHE STRING "Telephone line of the imprint (empty: no line)")
set(SKIRMORA_MAKER_EMAIL    ""                        CACHE STRING "Support address of the imprint (empty: the web site stands in)")
set(SKIRMORA_MAKER_VAT      ""                        CACHE STRING "VAT line of the imprint (empty: no line)")
set(SKIRMORA_MAKER_WEBSITE  "https://skirmora.org"    CACHE STRING "The project's public page")
set(SKIRMORA_PRIVACY_URL    "https://skirmora.org/privacy" CACHE STRING "Privacy page of the maker")
set(SKIRMORA_ENGINE_PRIVACY_URL "https://example.org/engine-privacy" CACHE STRING "Data-protection page named in the privacy notice")
set(SKIRMORA_SERVER_URL     "http://127.0.0.1:8642"   CACHE STRING "Highscore service base URL")
set(SKIRMORA_ADS_GAME_ID    "0000000"                 CACHE STRING "Advertising service game identifier")
set(SKIRMORA_SAVE_CHECK_PREFIX "Skm"                   CACHE STRING "Three characters mixed into every save check value")
