# The release: the version of the top entry of packaging/changelog, which both Sqitch plans carry
# as their tag @v<version>. The package, talix-host --version and the plans' tag read it from there.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog talix_release REGEX "^talix-fechamento-frete \\(" LIMIT_COUNT 1)
string(REGEX REPLACE "^talix-fechamento-frete \\(([^)]*)\\).*" "\\1" TALIX_VERSION "${talix_release}")
if(NOT TALIX_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "packaging/changelog: the top entry gives no version x.y.z: '${talix_release}'")
endif()
string(REPLACE "." "\\." talix_tag "@v${TALIX_VERSION}")
foreach(plan host plugin)
    file(STRINGS ${PROJECT_SOURCE_DIR}/db/${plan}/sqitch.plan talix_plan_tag REGEX "^${talix_tag} ")
    if(NOT talix_plan_tag)
        message(FATAL_ERROR "packaging/changelog names release ${TALIX_VERSION}, but db/${plan}/sqitch.plan has "
                            "no tag @v${TALIX_VERSION}: tag the head of the plan (sqitch tag v${TALIX_VERSION}).")
    endif()
endforeach()
